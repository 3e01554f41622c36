#include "fixture.h"

#include "catalogs/abridores.h"
#include "catalogs/frm_catalogo.h"
#include "db/database.h"
#include "report/reporte.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPointer>
#include <QClipboard>
#include <QtTest>

using namespace vel;
using catalogs::Catalogo;
using catalogs::FrmCatalogo;
using ui::ScriptedPrompter;

Q_DECLARE_METATYPE(catalogs::Catalogo)

namespace {

struct Captura {
    int veces = 0;
    QString plantilla;
    Captura()
    {
        report::setPreviewOpener([this](const report::ReportJob& j, std::shared_ptr<const report::Documento>) {
            ++veces;
            plantilla = j.templateName();
        });
    }
    ~Captura() { report::setPreviewOpener({}); }
};

// The grid's captions as the clerk sees them, left to right.
QStringList encabezados(QTableView* g)
{
    QStringList r;
    QHeaderView* h = g->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!g->isColumnHidden(l))
            r << g->model()->headerData(l, Qt::Horizontal).toString();
    }
    return r;
}

QString textoCaja(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

// Rows of the window's statement whose column begins with (or contains) t,
// counted by the engine with the text bound.
int cuentaSql(db::Database& db, const QString& sentencia, const QString& columna, const QString& t, bool contiene)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (%1) WHERE %2 LIKE %3 ESCAPE '\\'")
                            .arg(sentencia, db::quoteIdentifier(columna),
                                 contiene ? QStringLiteral("'%' || ? || '%'") : QStringLiteral("? || '%'"));
    QString e = t;
    e.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return db.scalar(sql, {e}).toInt();
}

FrmCatalogo* abierta(shell::MdiPrincipal& mdi, const QString& objeto)
{
    return qobject_cast<FrmCatalogo*>(mdi.ventanaUnica(objeto));
}

} // namespace

class TstFrmCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void cadaCatalogoDesdeSuMenu_data()
    {
        QTest::addColumn<Catalogo>("id");
        for (const catalogs::ConfigCatalogo& c : catalogs::configuraciones())
            QTest::addRow("%s", qPrintable(c.objeto)) << c.id;
    }
    void cadaCatalogoDesdeSuMenu()
    {
        QFETCH(Catalogo, id);
        const catalogs::ConfigCatalogo& cfg = catalogs::configuracion(id);
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.resize(1280, 900);
        mdi.show();
        Captura captura;

        QAction* entrada = mdi.entrada(cfg.menu);
        QVERIFY(entrada && mdi.registrada(cfg.menu));
        entrada->trigger();
        FrmCatalogo* frm = abierta(mdi, cfg.objeto);
        QVERIFY(frm);
        QCOMPARE(frm->objectName(), cfg.objeto);
        const db::RowSet filas = fx.db().rows(cfg.sentencia);
        QVERIFY(filas.size() > 0);
        QCOMPARE(frm->navegador().total(), filas.size());
        if (cfg.posicionEnTitulo)
            QCOMPARE(frm->windowTitle(), QStringLiteral("%1.  Registro: 1 de %2").arg(cfg.titulo).arg(filas.size()));
        else
            QCOMPARE(frm->windowTitle(), cfg.titulo);
        QStringList esperados;
        for (const catalogs::ColumnaGrid& c : cfg.grid)
            esperados << c.titulo;
        if (cfg.grid.empty())
            esperados = filas.columns;
        QCOMPARE(encabezados(frm->grid()), esperados);
        for (const catalogs::CajaDato& c : cfg.datos)
            QCOMPARE(textoCaja(frm->findChild<QWidget*>(QStringLiteral("txtDatos_%1").arg(c.indice))),
                     filas.text(0, c.columna));
        QVERIFY(frm->findChild<QWidget*>(QStringLiteral("fraBuscar")));
        QVERIFY(frm->findChild<QWidget*>(QStringLiteral("SSTab1")));
        QVERIFY(frm->findChild<QWidget*>(QStringLiteral("tbrDatos")));

        // The last row's key in the first search box.
        const catalogs::CajaBuscar& primera = cfg.busqueda.front();
        ui::CampoTexto* caja = frm->caja(primera.indice);
        QVERIFY(caja);
        const QString llave = filas.text(filas.size() - 1, primera.columna).trimmed().left(primera.largo);
        caja->setFocus();
        test::teclea(caja, llave);
        const bool contiene = primera.modo == ui::IndiceBusqueda::Modo::Contiene;
        QCOMPARE(frm->navegador().cuenta(), cuentaSql(fx.db(), cfg.sentencia, primera.columna, llave, contiene));
        QCOMPARE(p.mensajes().size(), 0);

        // Refrescar: every row, the first current.
        frm->pulsa(7);
        QCOMPARE(frm->navegador().cuenta(), filas.size());
        QCOMPARE(frm->navegador().actual(), 0);
        QCOMPARE(caja->text(), cfg.limpiaCajas ? QString() : llave);

        // A text that matches nothing.
        caja->clear();
        frm->pulsa(7);
        QString nada;
        for (QChar c : primera.conjunto.isEmpty() ? QStringLiteral("ZQ9") : primera.conjunto) {
            const QString t = QString(primera.largo, c);
            if (c != QLatin1Char(' ') && cuentaSql(fx.db(), cfg.sentencia, primera.columna, t, contiene) == 0) {
                nada = t;
                break;
            }
        }
        QVERIFY(!nada.isEmpty());
        frm->pulsa(4);
        const int antes = frm->navegador().actualOrigen();
        caja->setFocus();
        caja->setText(nada);
        Q_EMIT caja->textEdited(nada);
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes().front().texto, cfg.sinCoincidencias);
        QCOMPARE(p.mensajes().front().titulo, cfg.tituloMensajes);
        QCOMPARE(frm->navegador().cuenta(), filas.size());
        QCOMPARE(frm->navegador().actualOrigen(), antes);
        if (cfg.limpiaCajas)
            QCOMPARE(caja->text(), QString());
        QCOMPARE(fx.estado().mensaje(), QString()); // never "No hay registros para buscar"

        // Imprimir reaches its listing, or nothing.
        frm->pulsa(12);
        QCOMPARE(captura.veces, cfg.listado ? 1 : 0);
        if (cfg.listado)
            QCOMPARE(captura.plantilla, catalogs::definicion(*cfg.listado).plantilla);

        frm->pulsa(13);
        QTRY_VERIFY(!abierta(mdi, cfg.objeto));
    }

    void editablesYListaDesdeElMenu_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<QString>("titulo");
        QTest::addRow("grupos de edad") << "mnuCat_11" << "frmCatGpoEdad" << "Catálogo de Grupos de Edad";
        QTest::addRow("lista detallada") << "mnuCat_13" << "frmCatListaDetallada" << "Lista Detallada";
        QTest::addRow("medicos") << "mnuCat_21" << "frmMedicos" << "Catálogo de Médicos";
    }
    void editablesYListaDesdeElMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QString, objeto);
        QFETCH(QString, titulo);
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        QVERIFY(mdi.registrada(menu));
        mdi.entrada(menu)->trigger();
        QWidget* w = mdi.ventanaUnica(objeto);
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith(titulo));
        mdi.entrada(menu)->trigger();
        QCOMPARE(mdi.ventanaUnica(objeto), w);
        QCOMPARE(p.mensajes().size(), 0);
        QCOMPARE(mdi.area()->subWindowList().size(), 1);
    }

    void tablaFaltanteNoAbreVentana()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.entrada(QStringLiteral("mnuCat_1"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatJurisd"));
        QVERIFY(frm);
        const int total = frm->navegador().total();
        fx.db().exec(QStringLiteral("DROP TABLE CATJURISD"));
        mdi.entrada(QStringLiteral("mnuCat_1"))->trigger();
        QCOMPARE(p.mensajes().size(), 1);
        QVERIFY(p.mensajes().front().texto.startsWith(QStringLiteral("No se pudo leer el catálogo: ")));
        QVERIFY(p.mensajes().front().texto.contains(QStringLiteral("CATJURISD")));
        QCOMPARE(frm->navegador().total(), total); // the open window keeps its rows
        QVERIFY(QApplication::overrideCursor() == nullptr);

        fx.db().exec(QStringLiteral("DROP TABLE CATESTADOS"));
        p.limpia();
        mdi.entrada(QStringLiteral("mnuCat_0"))->trigger();
        QVERIFY(!abierta(mdi, QStringLiteral("frmCatEstados")));
        QCOMPARE(p.mensajes().size(), 1);
    }

    void volverAElegirRelee()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.entrada(QStringLiteral("mnuCat_2"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatMpos"));
        test::teclea(frm->caja(4), QStringLiteral("3"));
        QVERIFY(frm->navegador().filtrado());
        fx.db().exec(QStringLiteral("INSERT INTO CATMPO (EDO, JUR, MPO, DESCRIP) VALUES ('99','01','001','NUEVO')"));
        mdi.entrada(QStringLiteral("mnuCat_2"))->trigger();
        QCOMPARE(abierta(mdi, QStringLiteral("frmCatMpos")), frm);
        QVERIFY(!frm->navegador().filtrado());
        QCOMPARE(frm->caja(4)->text(), QString());
        QCOMPARE(frm->navegador().actual(), 0);
        QCOMPARE(frm->navegador().total(), fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM CATMPO")).toInt());

        // The establishments only come forward, filter and all.
        mdi.entrada(QStringLiteral("mnuCat_22"))->trigger();
        FrmCatalogo* novek = abierta(mdi, QStringLiteral("frmCatNOVEK"));
        test::teclea(novek->caja(16), QStringLiteral("3"));
        QVERIFY(novek->navegador().filtrado());
        mdi.entrada(QStringLiteral("mnuCat_22"))->trigger();
        QVERIFY(novek->navegador().filtrado());
        QCOMPARE(novek->caja(16)->text(), QStringLiteral("3"));
    }

    void botonesSiguenLasFilas()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        fx.db().exec(QStringLiteral("DELETE FROM LISTACINCO"));
        mdi.entrada(QStringLiteral("mnuCat_15"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatLista5"));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!frm->barra()->habilitado(i));
        QVERIFY(frm->barra()->habilitado(7));
        // A search over no rows says there is nothing and leaves the window usable.
        test::teclea(frm->caja(2), QStringLiteral("1"));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(frm->caja(2)->text(), QString());
        fx.db().exec(QStringLiteral("INSERT INTO LISTACINCO (LISTA5, DESCRIP) VALUES ('001', 'UNO')"));
        mdi.entrada(QStringLiteral("mnuCat_15"))->trigger();
        for (int i = 1; i <= 4; ++i)
            QVERIFY(frm->barra()->habilitado(i));
    }

    void localidadesFocoEnCaja4()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.show();
        mdi.entrada(QStringLiteral("mnuCat_3"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatLocalidades"));
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        frm->caja(6)->setFocus();
        frm->caja(6)->setText(QStringLiteral("99"));
        Q_EMIT frm->caja(6)->textEdited(QStringLiteral("99"));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(QApplication::focusWidget(), frm->caja(4));
        frm->caja(7)->setFocus();
        test::teclea(frm->caja(7), QStringLiteral("SAN"));
        QVERIFY(frm->navegador().filtrado());
        QCOMPARE(QApplication::focusWidget(), frm->caja(7));
        frm->pulsa(3);
        const int fila = frm->navegador().actualOrigen();
        frm->caja(7)->selectAll();
        QTest::keyClick(frm->caja(7), Qt::Key_Backspace);
        QVERIFY(!frm->navegador().filtrado());
        QCOMPARE(frm->navegador().actualOrigen(), fila);
        QCOMPARE(QApplication::focusWidget(), frm->caja(4));
    }

    void teclasYPegado()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        catalogs::Anfitrion a = catalogs::anfitrionSuelto();
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatEstados(fx.estado(), p, a));
        QVERIFY(frm);
        ui::CampoTexto* clave = frm->caja(2);
        test::teclea(clave, QStringLiteral("a"));
        QCOMPARE(clave->text(), QString());
        QCOMPARE(p.beeps(), 1);
        QTest::keyClick(clave, Qt::Key_Return);
        QCOMPARE(p.beeps(), 2);
        // Pasted text keeps to the box's set: refused whole with a beep when a
        // character is outside it, upper-cased and searched for when not.
        ui::CampoTexto* desc = frm->caja(3);
        desc->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("san'%_ mi"));
        QTest::keyClick(desc, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(desc->text(), QString());
        QCOMPARE(p.beeps(), 3);
        QGuiApplication::clipboard()->setText(QStringLiteral("san mi"));
        QTest::keyClick(desc, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(desc->text(), QStringLiteral("SAN MI"));
        QCOMPARE(frm->navegador().cuenta(), 1);
        frm->pulsa(13);
    }

    void textosDeLasCajas_data()
    {
        QTest::addColumn<Catalogo>("id");
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("condicion"); // over the window's statement, one bound value
        QTest::addColumn<QString>("valor");
        QTest::addRow("edad inicial 05") << Catalogo::ProdMed << 19 << "05" << "EDAD_II LIKE ? || '%'" << "5";
        QTest::addRow("edad final 05") << Catalogo::ProdMed << 21 << "05" << "EDAD_FF LIKE ? || '%'" << "5";
        QTest::addRow("medicamento 12") << Catalogo::Medicamentos << 2 << "12" << "IdMedicamento LIKE '%' || ? || '%'" << "12";
        QTest::addRow("apostrofo") << Catalogo::PrincCausas << 4 << "'" << "instr(DESCRIP, ?) > 0" << "'";
        QTest::addRow("porcentaje") << Catalogo::PrincCausas << 4 << "%" << "instr(DESCRIP, ?) > 0" << "%";
        QTest::addRow("guion bajo") << Catalogo::PrincCausas << 4 << "_" << "instr(DESCRIP, ?) > 0" << "_";
    }
    void textosDeLasCajas()
    {
        QFETCH(Catalogo, id);
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(QString, condicion);
        QFETCH(QString, valor);
        test::Fixture fx;
        ScriptedPrompter p;
        // Literal characters must find only their own rows.
        fx.db().exec(QStringLiteral("INSERT INTO PRINCAU (PRINCIPAL, DESCRIP, CIE10) VALUES ('Z1', 'CIEN % O''NEIL', 'X'), ('Z2', 'A_B', 'Y')"));
        fx.db().exec(QStringLiteral("INSERT INTO CATCIE9MC (CVE_PROC, CAPITULO, DESCRIP, EDAD_I, EDAD_F) VALUES "
                                    "('9991', '99', 'UNO', 5, 50), ('9992', '99', 'DOS', 55, 5), ('9993', '99', 'TRES', 15, 15)"));
        fx.db().exec(QStringLiteral("INSERT OR REPLACE INTO CatMedicamento (IdMedicamento, DESCRIP) VALUES "
                                    "('00123', 'A'), ('12000', 'B'), ('10200', 'C')"));
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatalogo(id, fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        const int esperadas = fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) WHERE %2")
                                                 .arg(catalogs::configuracion(id).sentencia, condicion), {valor}).toInt();
        QVERIFY(esperadas > 0);
        test::teclea(frm->caja(caja), texto);
        QCOMPARE(frm->caja(caja)->text(), texto);
        QCOMPARE(frm->navegador().cuenta(), esperadas);
        QCOMPARE(p.mensajes().size(), 0);
        frm->close();
    }

    void novekTituloYEscEnGrid()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatNOVEK(fx.estado(), p, catalogs::anfitrionSuelto()));
        const int total = frm->navegador().total();
        test::teclea(frm->caja(24), QStringLiteral("hospital"));
        const int n = frm->navegador().cuenta();
        QVERIFY(n < total);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogo de NOVEK.  Registro: 1 de %1").arg(n));
        frm->pulsa(3);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogo de NOVEK.  Registro: 2 de %1").arg(n));
        // Emptying a box by hand keeps the filter.
        frm->caja(24)->selectAll();
        QTest::keyClick(frm->caja(24), Qt::Key_Backspace);
        QCOMPARE(frm->navegador().cuenta(), n);
        QPointer<QWidget> vigia(frm);
        QTest::keyClick(frm->grid(), Qt::Key_Escape);
        QTRY_VERIFY(!vigia);
    }

    // A code column is as wide as its widest code, whatever width it was
    // laid out with; a long name still cuts, with its whole text as tooltip.
    void clavesEnteras()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        const QString ancha = QStringLiteral("WMWMW000000");
        fx.db().exec(QStringLiteral("INSERT INTO CATNOVEK (NOVEK, DESCUNIDAD, CEDOCVE) VALUES (?, ?, '36')"),
                     {ancha, QString(120, QLatin1Char('H'))});
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatNOVEK(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        QTableView* g = frm->grid();
        const int col = g->horizontalHeader()->logicalIndex(0);
        QCOMPARE(g->model()->headerData(col, Qt::Horizontal).toString(), QStringLiteral("NOVEK"));
        QVERIFY(g->columnWidth(col) > g->fontMetrics().horizontalAdvance(ancha));
        QVERIFY(frm->navegador().irALlave({ancha}));
        const int fila = frm->navegador().actual();
        const int unidad = g->horizontalHeader()->logicalIndex(9);
        QVERIFY(g->columnWidth(unidad) < g->fontMetrics().horizontalAdvance(QString(120, QLatin1Char('H'))));
        QCOMPARE(g->model()->index(fila, unidad).data(Qt::ToolTipRole).toString(), QString(120, QLatin1Char('H')));
    }

    void ventanaGrandeEnCero()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.resize(500, 400);
        mdi.show();
        mdi.entrada(QStringLiteral("mnuCat_16"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmListaQZ"));
        QWidget* marco = frm->parentWidget();
        QVERIFY(marco->width() > mdi.area()->viewport()->width());
        QCOMPARE(marco->pos().x(), 0);
        QVERIFY(marco->pos().y() >= 0);
    }
};

QTEST_MAIN(TstFrmCatalogo)
#include "tst_frm_catalogo.moc"
