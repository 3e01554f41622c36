/*
 * Drives three year exports from the Herramientas menu end to end. Each row names a menu entry,
 * the file it must write under the fixture root and the message that must follow. The test links
 * the subsystems to the main window, finds the entry by name, checks it is enabled and triggers
 * it. It then expects the file to exist and the last prompter text to be the message followed by
 * the file's native path.
 */
#include "fixture.h"

#include "db/program_state.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/prompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vel;

// The year exports from the Herramientas menu, end to end.
class TstTablaExportesMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The test environment is prepared once, before any test runs.
    void initTestCase() { test::preparaEntorno(); }

    void entradasExportan_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("mensaje");
        QTest::addRow("database file") << "mnuTablaAcces_18" << "TablaCompletaVELMORIAS.db"
                                       << "Puede revisar su tabla en: ";
        QTest::addRow("workbook") << "mnuTablaExcel_16" << "Tabla_CompletaVELMORIAS.xlsx"
                                  << "Puede revisar su tabla en: ";
        QTest::addRow("pivot workbook") << "mnuHerra_14" << "TablaDinamicaVelmorias.xlsx"
                                        << "La Tabla Dinámica de Velmorias, puede revisarla en la siguiente dirección: ";
    }

    void entradasExportan()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, archivo);
        QFETCH(QString, mensaje);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        // The entries are looked up only after the subsystems are linked to the main window.
        shell::enlazaSubsistemas(mdi);
        QAction* a = mdi.entrada(entrada);
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
        const QString ruta = QDir(fx.raiz()).filePath(archivo);
        QVERIFY(QFile::exists(ruta));
        // The path is shown with native separators, so on Windows the message ends with
        // backslashes.
        QCOMPARE(p.ultimoTexto(), mensaje + QDir::toNativeSeparators(ruta));
    }
};

QTEST_MAIN(TstTablaExportesMenu)
#include "tst_tabla_exportes_menu.moc"
