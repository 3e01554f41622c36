// Every window of the menus at the keyboard, as a clerk meets it: where the
// keys go when it opens, the order Tab and Shift+Tab walk it (out of every
// grid and text area), each stop showing that it has the keys, and Enter on
// each of its controls but the buttons, which erases nothing, opens nothing
// and closes nothing.
#include "fixture.h"
#include "foco_visible.h"

#include "db/database.h"
#include "lookups/dialogo_seleccion.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace vel;

namespace {

// The control a stop belongs to, by the name the window gives it: a
// toolbar's button is "tbrDatos", a tab header its tab widget's name, an
// editable list's text box the list's name.
QString nombre(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("?");
}

QWidget* foco() { return QApplication::focusWidget(); }

// What Enter must leave alone: the rows of every table a window edits.
QString huella(db::Database& db)
{
    QStringList r;
    for (const char* t : {"BITACORA", "Medicos", "CATGPOEDAD", "VELMORIAS"})
        r << db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toString();
    return r.join(QLatin1Char('/'));
}

void siembra(db::Database& db)
{
    const QString novek = db.scalar(QStringLiteral("SELECT MIN(NOVEK) FROM CATNOVEK")).toString();
    for (const char* folio : {"00000001", "00000002"})
        db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA) VALUES (?, ?, '2004-03-10')"),
                {novek, QString::fromLatin1(folio)});
    for (const char* cedula : {"000000000000001", "000000000000002"})
        db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, 'DR. X')"),
                {novek, QString::fromLatin1(cedula)});
    for (int tipo : {1, 1, 2, 3})
        db.exec(QStringLiteral("INSERT INTO BITACORA (TIPO, NOMBRE, RUTA, FECHA, VELMORIAS) "
                               "VALUES (?, 'A.ZIP', '/TMP/', '2004-03-10 10:00:00', 1)"),
                {tipo});
}

// The windows opened through the query hooks rather than a menu entry, and
// those opened by a button of a menu's window ("entry>button", pressed with
// Space as the clerk would).
void abre(shell::MdiPrincipal& mdi, const QString& entrada)
{
    if (entrada == QLatin1String("gancho:filtrarHojas")) {
        ui::ganchosConsulta().filtrarHojas(&mdi);
    } else if (entrada == QLatin1String("gancho:exportar")) {
        ui::ganchosConsulta().exportar(&mdi);
    } else if (const qsizetype i = entrada.indexOf(QLatin1Char('>')); i > 0) {
        mdi.entrada(entrada.left(i))->trigger();
        QMdiSubWindow* sub = mdi.area()->activeSubWindow();
        QWidget* boton = sub ? sub->findChild<QWidget*>(entrada.mid(i + 1)) : nullptr;
        QVERIFY2(boton, qPrintable(entrada));
        boton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(boton, Qt::Key_Space);
    } else {
        mdi.entrada(entrada)->trigger();
    }
}

} // namespace

class TstTecladoVentanas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void teclado_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QStringList>("orden"); // from the control that has the keys at opening
        auto fila = [](const char* que, const char* entrada, const char* orden) {
            QTest::addRow("%s", que) << QString::fromLatin1(entrada)
                                     << QString::fromLatin1(orden).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        };
        fila("Estados", "mnuCat_0",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 dbgDatos tbrDatos SSTab1");
        fila("Jurisdicciones", "mnuCat_1",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 txtDatos_4 txtDatos_5 dbgDatos tbrDatos "
             "SSTab1");
        fila("Municipios", "mnuCat_2",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 txtDatos_4 txtDatos_5 txtDatos_6 "
             "txtDatos_7 dbgDatos tbrDatos SSTab1");
        fila("Localidades", "mnuCat_3",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 txtDatos_4 txtDatos_5 txtDatos_6 "
             "txtDatos_7 dbgDatos tbrDatos SSTab1");
        fila("Instituciones", "mnuCat_5",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 dbgDatos tbrDatos SSTab1");
        fila("Tipos de Unidades", "mnuCat_6",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 dbgDatos tbrDatos SSTab1");
        fila("Grupos de Edad", "mnuCat_11",
             "txtDatos_4 txtDatos_5 txtDatos_9 txtDatos_6 txtDatos_7 dbgDatos tbrDatos SSTab1");
        fila("Lista Detallada", "mnuCat_13",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 txtDatos_4 txtDatos_5 txtDatos_6 "
             "txtDatos_7 txtDatos_8 cmdAceptar cmdBuscar tbrDatos SSTab1");
        fila("Lista 5", "mnuCat_15",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 dbgDatos tbrDatos SSTab1");
        fila("Lista Telvana", "mnuCat_16",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 txtDatos_4 txtDatos_5 txtDatos_6 "
             "txtDatos_7 dbgDatos tbrDatos SSTab1");
        fila("Principales Causas", "mnuCat_17",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 txtDatos_4 txtDatos_5 dbgDatos tbrDatos "
             "SSTab1");
        fila("Procedimientos", "mnuCat_19",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_6 txtDatos_8 txtDatos_9 txtDatos_10 "
             "txtDatos_11 txtDatos_13 txtDatos_14 txtDatos_15 txtDatos_16 txtDatos_18 txtDatos_19 "
             "txtDatos_20 txtDatos_21 txtDatos_22 dbgDatos tbrDatos SSTab1");
        // While browsing the data boxes are closed: the search boxes come first.
        fila("Medicos", "mnuCat_21",
             "txtDatos_10 txtDatos_19 txtDatos_20 tbrDatos SSTab1 dbgDatos");
        fila("NOVEK", "mnuCat_22",
             "txtDatos_3 txtDatos_4 txtDatos_5 txtDatos_6 txtDatos_7 txtDatos_8 txtDatos_9 "
             "txtDatos_10 txtDatos_11 txtDatos_12 txtDatos_13 txtDatos_14 txtDatos_15 txtDatos_24 "
             "txtDatos_16 txtDatos_17 txtDatos_18 txtDatos_19 txtDatos_20 txtDatos_21 txtDatos_22 "
             "txtDatos_23 dbgDatos tbrDatos SSTab1");
        fila("Medicamentos", "mnuCat_23",
             "txtDatos_0 txtDatos_1 txtDatos_2 txtDatos_3 dbgDatos tbrDatos SSTab1");
        // While browsing only the toolbar acts, and it has the keys.
        fila("Captura", "mnuCapt_3", "tbrDatos");
        // The ICD-10 picker: the toolbar is reached after the grid.
        fila("Catalogo de la Lista Detallada", "mnuCat_13>cmdAceptar",
             "txtDatos_0 txtDatos_1 dbgSeleccion tbrDatos");
        fila("Reporte Lista Detallada", "MNUREP_0",
             "mskFechaIni mskFechaFin optNovek chkTodasUnidades lstUnidades chkAllDerechohabiencia "
             "lstDerechohabiencia optMorbi optDet optTodo lstOrigen cmdMasUno cmdMasTodos "
             "cmdMenosUno cmdMenosTodos lstSeleccion cmdImprimir cmdsalir");
        fila("Reporte Principales Causas", "MNUREP_2",
             "mskFechaIni mskFechaFin optNovek chkTodasUnidades lstUnidades chkAllDerechohabiencia "
             "lstDerechohabiencia chkSelectAll lstGpoEdades optSexT optMorbi chkGBD cmdImprimir "
             "cmdsalir");
        fila("Reporte Lista Telvana", "MNUREP_4",
             "mskFechaIni mskFechaFin optNovek chkTodasUnidades lstUnidades chkAllDerechohabiencia "
             "lstDerechohabiencia optSexT optMorbi cmdImprimir cmdsalir");
        fila("Reporte Procedimientos", "MNUREP_9",
             "mskFechaIni mskFechaFin optNovek chkSelAllUnidades lstUnidades "
             "chkAllDerechohabiencia lstDerechohabiencia optSexT optDet optTodos cmdImprimir "
             "cmdsalir");
        // The statistics window keeps the order its design fixes.
        fila("Estadisticas", "MNUREP_11",
             "optNovek mskFechaIni mskFechaFin optTodos cmdImprimir cmdsalir lstUnidades "
             "chkSelAllUnidades");
        fila("Tipo de Notificacion", "MNUREP_13",
             "mskFechaIni mskFechaFin optNovek chkTodasUnidades lstUnidades chkAllDerechohabiencia "
             "lstDerechohabiencia chkSelectAll lstGpoEdades optSexT chkDiaria chkSemanal chkin "
             "chkSEspecial cmdImprimir cmdsalir");
        fila("Validacion", "MNUREP_19",
             "mskFechaIni mskFechaFin cboNovek cmdImprimir cmdsalir");
        fila("Respaldar", "mnuHerra_0",
             "txtRuta cmdRuta cmdAceptar cmdSalir");
        fila("Envio", "mnuHerra_3",
             "chkVelmorias chkTodasUnidadesVelmorias lstUnidadesVelmorias chkSelectAll lstTablas "
             "mskFechaIni mskFechaFin txtRuta cmdRuta cmdAceptar cmdSalir");
        fila("Recepcion", "mnuHerra_4",
             "txtRuta cmdRuta cmdSalir");
        fila("Bitacora", "mnuHerra_5",
             "grdRespaldos grdEnvios grdRecepciones cmdLimpiar cmdCerrar");
        fila("Parametros", "mnuParaIni_0",
             "cmdAccion_2 cmdAccion_1");
        fila("Filtro de hojas", "gancho:filtrarHojas",
             "cboField cboOperator cboValue cmdAnd cmdOr cmdGetValues txtCriteria cmdEdicion_0 "
             "cmdEdicion_1 cmdRunQuery cmdClear cmdClose");
        fila("Generador de consultas", "gancho:exportar",
             "lstOrigen cmdSeleccion_0 cmdSeleccion_1 cmdSeleccion_2 cmdSeleccion_3 lstSeleccion "
             "optFormato_0 cboField cboOperator cboValue cmdAnd cmdOr cmdGetValues optOrder_0 "
             "cboOrderByField txtCriteria cmdEdicion_0 cmdEdicion_1 cmdRunQuery cmdClear cmdClose");
    }

    void teclado()
    {
        QFETCH(QString, entrada);
        QFETCH(QStringList, orden);
        test::Fixture fx;
        siembra(fx.db());
        ui::ScriptedPrompter p;
        ui::SelectorGuionado selector;
        ui::setSelectorArchivos(&selector);
        const auto restaura = qScopeGuard([] { ui::setSelectorArchivos(nullptr); });
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.resize(1366, 738);
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        const QString antes = huella(fx.db());

        QStringList adelante, atras, fallas;
        auto revisa = [&](QWidget* ventana) {
            QCoreApplication::processEvents();
            QWidget* inicio = foco();
            if (!inicio || !(inicio == ventana || ventana->isAncestorOf(inicio))) {
                fallas << QStringLiteral("no keyboard at opening");
                return;
            }
            // Tab walks the whole window back to where it began; Shift+Tab
            // walks it back the same way.
            // Every stop shows that it holds the keyboard.
            const auto muestraFoco = [&] {
                QString porque;
                if (!test::focoVisible(foco(), &porque))
                    fallas << nombre(foco()) + QStringLiteral(": focus not shown, ") + porque;
            };
            QList<QWidget*> paradas{inicio};
            adelante << nombre(inicio);
            muestraFoco();
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(foco(), Qt::Key_Tab);
                if (foco() == inicio)
                    break;
                paradas << foco();
                adelante << nombre(foco());
                muestraFoco();
            }
            atras << nombre(inicio);
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(foco(), Qt::Key_Backtab, Qt::ShiftModifier);
                if (foco() == inicio)
                    break;
                atras.prepend(nombre(foco()));
            }
            atras.prepend(atras.takeLast());
            // A text area types no tab with Ctrl+Tab either: in a dialog it
            // moves on as Tab does (in the work area it is the key that
            // passes to the next window).
            for (qsizetype i = 0; i < paradas.size(); ++i) {
                auto* t = qobject_cast<QPlainTextEdit*>(paradas[i]);
                if (!t)
                    continue;
                const QString texto = t->toPlainText();
                t->setFocus(Qt::TabFocusReason);
                QTest::keyClick(t, Qt::Key_Tab, Qt::ControlModifier);
                if (t->toPlainText() != texto)
                    fallas << nombre(t) + QStringLiteral(": Ctrl+Tab typed");
                if (ventana->isWindow() && foco() != paradas[(i + 1) % paradas.size()])
                    fallas << nombre(t) + QStringLiteral(": Ctrl+Tab stayed");
            }
            // Enter on every control but the buttons; a pick list's Enter
            // accepts (its own tests try it).
            const QWidgetList ventanas = QApplication::topLevelWidgets();
            const bool listaDeSeleccion = qobject_cast<lookups::DialogoSeleccion*>(ventana);
            for (QWidget* w : listaDeSeleccion ? QList<QWidget*>() : paradas) {
                if (qobject_cast<QAbstractButton*>(w) && !w->inherits("QCheckBox") && !w->inherits("QRadioButton"))
                    continue;
                w->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w, Qt::Key_Return);
                QCoreApplication::processEvents();
                if (!ventana->isVisible())
                    fallas << nombre(w) + QStringLiteral(": Enter closed the window");
                if (huella(fx.db()) != antes)
                    fallas << nombre(w) + QStringLiteral(": Enter changed the data");
                if (!selector.llamadas().isEmpty())
                    fallas << nombre(w) + QStringLiteral(": Enter opened a file dialog");
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t->isVisible() && !ventanas.contains(t) && !t->inherits("QMenu") && t->windowType() != Qt::ToolTip)
                        fallas << nombre(w) + QStringLiteral(": Enter opened ") + nombre(t);
                if (!p.textos().isEmpty())
                    fallas << nombre(w) + QStringLiteral(": Enter asked ") + p.textos().join(QLatin1Char('|'));
            }
        };

        // A modal window is tried from its own event loop, then dismissed.
        bool visto = false;
        QTimer vigia;
        vigia.setInterval(20);
        connect(&vigia, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || visto)
                return;
            visto = true;
            revisa(d);
            d->reject();
        });
        vigia.start();
        abre(mdi, entrada);
        QTest::qWait(50);
        vigia.stop();
        if (!visto) {
            QMdiSubWindow* sub = mdi.area()->activeSubWindow();
            QVERIFY2(sub && sub->widget(), "no window opened");
            revisa(sub->widget());
            mdi.area()->closeAllSubWindows();
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QStringLiteral("; "))));
        QCOMPARE(adelante, orden);
        QCOMPARE(atras, orden);
        QCOMPARE(huella(fx.db()), antes);
    }
};

QTEST_MAIN(TstTecladoVentanas)
#include "tst_teclado_ventanas.moc"
