#include "fixture.h"

#include "db/database.h"
#include "ui/trabajo.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QtTest>
#include <sqlite3.h>

using namespace vel;

namespace {

// A statement that runs long enough to be interrupted many times over.
const QString kLarga = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000) SELECT count(*) FROM n");

QProgressDialog* ventanaAbierta()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("dlgTrabajoLargo") && w->isVisible())
            return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

} // namespace

class TstTrabajo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }
    void cleanup()
    {
        ui::TrabajoLargo::ponGuion({});
        ui::TrabajoLargo::ponDemoraVentana(2000);
    }

    void muestraElRelojYElTextoMientrasDura()
    {
        test::Fixture f;
        QStringList textos;
        connect(&f.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { textos << t; });
        {
            ui::TrabajoLargo t(f.estado(), QStringLiteral("Generando reporte, espere por favor......"));
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(f.estado().mensaje(), QStringLiteral("Generando reporte, espere por favor......"));
            t.texto(QStringLiteral("Páginas: 10"));
            QCOMPARE(f.estado().mensaje(), QStringLiteral("Páginas: 10"));
            QVERIFY(t.avanza(5, 10));
            QVERIFY(!ventanaAbierta());   // short work shows no window
        }
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.estado().mensaje(), QString());
        QCOMPARE(textos, (QStringList{QStringLiteral("Generando reporte, espere por favor......"),
                                      QStringLiteral("Páginas: 10"), QString()}));
    }

    // Whatever empties the status panel while the work runs (the main
    // window's timer does every so often) is undone at the next step.
    void elTextoSeQuedaMientrasDura()
    {
        test::Fixture f;
        ui::TrabajoLargo t(f.estado(), QStringLiteral("Generando Reporte......"));
        f.estado().setMensaje(QString());
        QTest::qWait(60);
        t.avanza(1, 10);
        QCOMPARE(f.estado().mensaje(), QStringLiteral("Generando Reporte......"));
    }

    void cancelarDetieneElTrabajo()
    {
        test::Fixture f;
        ui::TrabajoLargo::ponGuion([](const QString&, qint64 hecho, qint64) { return hecho >= 3; });
        ui::TrabajoLargo t(f.estado(), QStringLiteral("Escribiendo renglones"));
        QVERIFY(t.avanza(1, 10));
        QVERIFY(t.avanza(2, 10));
        QVERIFY(!t.avanza(3, 10));
        QVERIFY(t.cancelado());
        QVERIFY(!t.avanza(1, 10));   // stays cancelled
        QVERIFY_THROWS_EXCEPTION(ui::TrabajoCancelado, t.revisa(4, 10));
    }

    void laVentanaApareceConElTiempoYSeVa()
    {
        test::Fixture f;
        ui::TrabajoLargo::ponDemoraVentana(0);
        {
            ui::TrabajoLargo t(f.estado(), QStringLiteral("Escribiendo renglones"));
            QTest::qWait(60);
            t.avanza(250, 1000);
            QProgressDialog* v = ventanaAbierta();
            QVERIFY(v);
            QCOMPARE(v->labelText(), QStringLiteral("Escribiendo renglones"));
            QCOMPARE(v->value(), 250);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
            // The clerk's click on Cancelar, as the window reports it.
            v->cancel();
            QTest::qWait(60);
            QVERIFY(!t.avanza(300, 1000));
        }
        QTRY_VERIFY(!ventanaAbierta());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The clerk cannot resize the window (a window manager would draw a
    // resize handle under its button); it is as wide as its longest text,
    // whole, and never shrinks while the work runs.
    void laVentanaNoSeRedimensionaYCabeSuTexto()
    {
        test::Fixture f;
        ui::TrabajoLargo::ponDemoraVentana(0);
        ui::TrabajoLargo t(f.estado(), QStringLiteral("Escribiendo renglones"));
        QTest::qWait(60);
        t.avanza(1, 10);
        QProgressDialog* v = ventanaAbierta();
        QVERIFY(v);
        QCOMPARE(v->minimumSize(), v->maximumSize());
        const int ancho = v->width();
        QVERIFY(ancho >= 420);
        const QString largo = QStringLiteral("Preparando información para la generación de la tabla dinámica de "
                                             "Velmorias.............");
        t.texto(largo);
        QCOMPARE(v->minimumSize(), v->maximumSize());
        auto* etiqueta = v->findChild<QLabel*>();
        QVERIFY(etiqueta);
        QVERIFY2(etiqueta->width() >= etiqueta->fontMetrics().horizontalAdvance(largo),
                 qPrintable(QString::number(etiqueta->width())));
        t.texto(QStringLiteral("Listo"));
        QVERIFY(v->width() >= etiqueta->fontMetrics().horizontalAdvance(largo));
        QVERIFY(v->width() >= ancho);
    }

    void unaSentenciaLargaSeInterrumpeYDespuesCorre()
    {
        test::Fixture f;
        int llamadas = 0;
        ui::TrabajoLargo::ponGuion([&](const QString&, qint64, qint64) { return ++llamadas >= 5; });
        {
            ui::TrabajoLargo t(f.estado(), QStringLiteral("Generando"));
            t.vigila(f.db());
            QVERIFY_THROWS_EXCEPTION(db::DbError, f.db().scalar(kLarga));
            QVERIFY(t.cancelado());
            QCOMPARE(llamadas, 5);
        }
        // The guard took its handler with it: the same statement now finishes.
        llamadas = 0;
        QCOMPARE(f.db().scalar(kLarga).toLongLong(), 3000000LL);
        QCOMPARE(llamadas, 0);
    }

    // A plain class's progress: a new text is shown when it changes, but not
    // faster than it can be read; steps go on to the cancel.
    void avanceMuestraTextosYCancela()
    {
        test::Fixture f;
        QStringList textos;
        connect(&f.estado(), &db::ProgramState::mensajeCambiado, this, [&](const QString& t) { textos << t; });
        ui::TrabajoLargo::ponGuion([](const QString&, qint64 hecho, qint64) { return hecho >= 5; });
        {
            ui::TrabajoLargo t(f.estado(), QStringLiteral("Generando"));
            const ui::Avance avance = t.avance();
            avance(QStringLiteral("Leyendo 1"), 1, 10); // too soon after the first text
            QTest::qWait(300);
            avance(QStringLiteral("Leyendo 2"), 2, 10);
            avance(QStringLiteral("Leyendo 3"), 3, 10); // too soon again
            QVERIFY_THROWS_EXCEPTION(ui::TrabajoCancelado, avance(QStringLiteral("Leyendo 5"), 5, 10));
        }
        QCOMPARE(textos, (QStringList{QStringLiteral("Generando"), QStringLiteral("Leyendo 2"), QString()}));
    }

    // Statements run under conAvance are interrupted by a cancel, which comes
    // out as such; the connection's statements after it are not watched.
    void conAvanceInterrumpeSoloSusSentencias()
    {
        test::Fixture f;
        int llamadas = 0;
        const ui::Avance cancelaALaTercera = [&](const QString&, qint64, qint64) {
            if (++llamadas >= 3)
                throw ui::TrabajoCancelado();
        };
        QVERIFY_THROWS_EXCEPTION(ui::TrabajoCancelado,
                                 ui::conAvance(f.db(), cancelaALaTercera, QStringLiteral("x"), [&] { f.db().scalar(kLarga); }));
        QCOMPARE(llamadas, 3);
        QCOMPARE(f.db().scalar(kLarga).toLongLong(), 3000000LL);
        QCOMPARE(llamadas, 3);

        bool corrio = false;
        const ui::Avance yaCancelado = [](const QString&, qint64, qint64) { throw ui::TrabajoCancelado(); };
        QVERIFY_THROWS_EXCEPTION(ui::TrabajoCancelado,
                                 ui::conAvance(f.db(), yaCancelado, QStringLiteral("x"), [&] { corrio = true; }));
        QVERIFY(!corrio);

        const ui::Avance sigue = [](const QString&, qint64, qint64) {};
        QVERIFY_THROWS_EXCEPTION(db::DbError, ui::conAvance(f.db(), sigue, QStringLiteral("x"), [&] {
                                     f.db().exec(QStringLiteral("SELECT * FROM no_existe"));
                                 }));
    }

    void unVigiaInteriorDevuelveElExterior()
    {
        test::Fixture f;
        int exterior = 0, interior = 0;
        db::VigilaSentencias a(f.db(), [&] { ++exterior; return false; });
        {
            db::VigilaSentencias b(f.db(), [&] { ++interior; return false; });
            f.db().scalar(kLarga);
        }
        QVERIFY(interior > 0);
        QCOMPARE(exterior, 0);
        f.db().scalar(kLarga);
        QVERIFY(exterior > 0);
    }

    // Stages share one bar, each a part of it; a stage started again or an
    // earlier one, and a count that falls back, never move the bar back.
    void etapasCompartenUnaBarra()
    {
        QList<QPair<QString, qint64>> barra;
        ui::Etapas e([&](const QString& t, qint64 hecho, qint64 total) {
            QCOMPARE(total, 2000);
            barra.append({t, hecho});
        }, 2);
        e.etapa(0, 10);
        e.avisa(QStringLiteral("a"), 5);
        e.avisa(QStringLiteral("a"), 10);
        e.etapa(0, 10);
        e.avisa(QStringLiteral("a"), 2);
        e.etapa(1, 4);
        e.avisa(QStringLiteral("b"), 2);
        const ui::Avance propio = e.tramo(); // counts on a bar of its own
        propio(QStringLiteral("c"), 3, 4);
        e.etapa(0, 99);
        e.avisa(QStringLiteral("d"), 0);
        propio(QStringLiteral("c"), 8, 8);
        QCOMPARE(e.actual(), 1);
        const QList<QPair<QString, qint64>> esperada{{"a", 500},  {"a", 1000}, {"a", 1000}, {"b", 1500},
                                                      {"c", 1750}, {"d", 1750}, {"c", 2000}};
        QCOMPARE(barra, esperada);
        ui::Etapas sinAvance;
        sinAvance.etapa(0, 5);
        sinAvance.avisa(QStringLiteral("x"), 1);
        QVERIFY(!sinAvance.tramo());
    }

    // The end of a long work hands back the pages SQLite kept cached for the
    // connection while the work read a large table.
    void alTerminarSueltaLaCacheDeLaBase()
    {
        test::Fixture f;
        f.db().exec(QStringLiteral("CREATE TABLE Grande (x TEXT)"));
        f.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                   "INSERT INTO Grande SELECT printf('%0100d', i) FROM n"));
        auto cache = [&] {
            int actual = 0, maximo = 0;
            sqlite3_db_status(f.db().handle(), SQLITE_DBSTATUS_CACHE_USED, &actual, &maximo, 0);
            return actual;
        };
        int durante = 0;
        {
            ui::TrabajoLargo t(f.estado(), QStringLiteral("Leyendo"));
            QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(DISTINCT x) FROM Grande")).toInt(), 20000);
            durante = cache();
        }
        QVERIFY2(durante > 1000000, qPrintable(QString::number(durante)));
        QVERIFY2(cache() < durante / 10, qPrintable(QStringLiteral("%1 -> %2").arg(durante).arg(cache())));

        // A reading that only replaces the last one keeps the cache warm for the next.
        {
            ui::TrabajoLargo t(f.estado(), QStringLiteral("Leyendo"));
            t.conservaMemoria();
            QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(DISTINCT x) FROM Grande")).toInt(), 20000);
            durante = cache();
        }
        QVERIFY2(durante > 1000000, qPrintable(QString::number(durante)));
        QCOMPARE(cache(), durante);
    }
};

QTEST_MAIN(TstTrabajo)
#include "tst_trabajo.moc"
