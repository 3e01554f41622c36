#include "fixture.h"

#include "ui/barra.h"

#include <QAction>
#include <QMainWindow>
#include <QtTest>

using namespace vel;

class TstBarra : public QObject {
    Q_OBJECT

private:
    static QString habilitados(ui::BarraDatos& b)
    {
        QStringList on;
        for (int i = 1; i <= b.cuenta(); ++i)
            if (b.habilitado(i))
                on << QString::number(i);
        return on.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void habilitaBotones_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("activos");
        const QString todos = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
        QTest::addRow("1 editing") << 1 << "8,9";
        QTest::addRow("2 browsing") << 2 << "1,2,3,4,5,6,7,10,11,12,13";
        QTest::addRow("3 leaves them") << 3 << todos;
        QTest::addRow("0 leaves them") << 0 << todos;
    }
    void habilitaBotones()
    {
        QFETCH(int, modo);
        QFETCH(QString, activos);
        QWidget frm;
        auto* barra = new ui::BarraDatos(ui::BarraDatos::Tipo::Registro, &frm);
        ui::HabilitaBotones(modo, &frm);
        QCOMPARE(habilitados(*barra), activos);

        // Any other mode leaves every button as it was.
        for (int otro : {0, 3, 7}) {
            ui::HabilitaBotones(otro, &frm);
            QCOMPARE(habilitados(*barra), activos);
        }
    }

    void disabledButtonsDoNotRespond()
    {
        QWidget frm;
        auto* barra = new ui::BarraDatos(ui::BarraDatos::Tipo::Registro, &frm);
        QSignalSpy spy(barra, &ui::BarraDatos::botonPulsado);
        ui::HabilitaBotones(1, &frm);
        barra->pulsa(5);
        barra->pulsa(8);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 8);
    }

    void layouts()
    {
        QWidget frm;
        ui::BarraDatos registro(ui::BarraDatos::Tipo::Registro, &frm);
        QCOMPARE(registro.cuenta(), 13);
        QCOMPARE(registro.boton(1)->text(), QStringLiteral("Primero"));
        QCOMPARE(registro.boton(4)->toolTip(), QStringLiteral("Último"));
        QCOMPARE(registro.boton(8)->toolTip(), QStringLiteral("Grabar Movimiento"));
        QCOMPARE(registro.boton(13)->text(), QStringLiteral("Cerrar"));
        QVERIFY(registro.boton(14) == nullptr);
        QVERIFY(registro.findChild<QAction*>(QStringLiteral("tbrDatos_11")));

        ui::BarraDatos dialogo(ui::BarraDatos::Tipo::Dialogo);
        QCOMPARE(dialogo.cuenta(), 18);
        QCOMPARE(dialogo.boton(6)->text(), QStringLiteral("Aceptar"));
        QCOMPARE(dialogo.boton(7)->text(), QStringLiteral("Cancelar"));
        QCOMPARE(dialogo.boton(18)->toolTip(), QStringLiteral("Salir"));
    }

    // Each button carries the picture of its action: first, previous, next,
    // last, new, edit, refresh, save, cancel, search, delete, print, close;
    // styles 2 and 3 put accept and cancel on buttons 6 and 7.
    void configuraBarraPictures_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QList<int>>("imagenes");
        const QList<int> registro = {1, 2, 3, 4, 20, 19, 16, 7, 17, 11, 18, 14, 13};
        QList<int> aceptar = registro;
        aceptar[5] = 22;
        aceptar[6] = 17;
        QTest::addRow("record bar, style 0") << int(ui::BarraDatos::Tipo::Registro) << 0 << registro;
        QTest::addRow("dialog bar, style 3") << int(ui::BarraDatos::Tipo::Dialogo) << 3 << aceptar;
        QTest::addRow("record bar, style 2") << int(ui::BarraDatos::Tipo::Registro) << 2 << aceptar;
    }
    void configuraBarraPictures()
    {
        QFETCH(int, tipo);
        QFETCH(int, estilo);
        QFETCH(QList<int>, imagenes);
        auto imagen = [](const QIcon& i) { return i.pixmap(QSize(22, 22)).toImage(); };
        // The pictures the bars use are told apart: no two drawn alike.
        const QList<int> usadas = {1, 2, 3, 4, 7, 11, 13, 14, 16, 17, 18, 19, 20, 22};
        for (int a : usadas)
            for (int b : usadas)
                if (a < b)
                    QVERIFY2(imagen(ui::iconoBarra(a)) != imagen(ui::iconoBarra(b)), qPrintable(QStringLiteral("%1 = %2").arg(a).arg(b)));

        QWidget frm;
        auto* barra = new ui::BarraDatos(ui::BarraDatos::Tipo(tipo), &frm);
        ui::ConfiguraBarra(&frm, estilo);
        for (int i = 1; i <= 13; ++i)
            QVERIFY2(imagen(barra->boton(i)->icon()) == imagen(ui::iconoBarra(imagenes[i - 1])),
                     qPrintable(QStringLiteral("button %1").arg(i)));
        // Pictures never change what is enabled.
        QVERIFY(barra->habilitado(1) && barra->habilitado(6));
    }
};

QTEST_MAIN(TstBarra)
#include "tst_barra.moc"
