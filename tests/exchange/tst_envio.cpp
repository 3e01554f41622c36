/*
 * Tests the send package: its file name, the form checks of ChecaDatosEnvio and the unit keys they
 * keep, the catalogue list of the year database, GeneraEnvio on failures, on protected
 * destinations and on names that pass through a link with '..', and the FrmEnvio window with its
 * lists, path choice, date boxes, unwritable folders and cancellation. A SelectorGuionado serves
 * as the file chooser for the whole class, so each test scripts the folder the dialog returns, and
 * prompts go to a ScriptedPrompter. Most tests fill a Fixture year database with synthetic sheets,
 * then compare the data folder listing, the destination and the BITACORA dump before and after.
 */
#include "db/database.h"
#include "db/program_state.h"
#include "exchange/envio.h"
#include "exchange/envio_ventana.h"
#include "exchange/intercambio.h"
#include "exchange/zip_archivo.h"
#include "descriptores.h"
#include "enlace_puntos.h"
#include "fixture.h"
#include "support_intercambio.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace vel;
using namespace vel::test::intercambio;

class TstEnvio : public QObject {
    Q_OBJECT
    ui::SelectorGuionado selector_;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // From here on every file dialog the windows open takes its answer from selector_;
        // cleanupTestCase unsets it before the object goes.
        ui::setSelectorArchivos(&selector_);
    }
    void cleanupTestCase() { ui::setSelectorArchivos(nullptr); }

    void nombre()
    {
        test::Fixture f(QStringLiteral("2004"), QStringLiteral("36"), false);
        // The name is ENVIO, the year's last two digits, the state, an underscore, the date as
        // ddMMyy and VEL.ZIP: 5+4+1+6+7 gives the 23 characters checked next.
        QCOMPARE(exchange::nombreEnvio(f.estado(), QDate(2004, 3, 15)), QStringLiteral("ENVIO0436_150304VEL.ZIP"));
        QCOMPARE(exchange::nombreEnvio(f.estado(), QDate(2004, 3, 15)).size(), 23);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("velmorias");
        QTest::addColumn<QStringList>("unidades");
        QTest::addColumn<QStringList>("tablas");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("foco");
        // A unit item is its 11-character key, two spaces and its name; a passing check keeps only
        // the key.
        const QStringList una{QStringLiteral("01234567890  UNIDAD")};
        // The empty masked date, as an untouched box shows it.
        const QString vacia = QStringLiteral("__/__/____");
        QTest::newRow("1 impossible start") << "31/02/2004" << vacia << true << una << QStringList{}
                                            << QStringList{"Fecha de Inicio invalida, verifique por favor....."} << "Valida Fecha" << "mskFechaIni";
        // 29 February 2003 does not exist: a general prompt comes first, then the check's own
        // failure message.
        QTest::newRow("1 no calendar date") << "29/02/2003" << vacia << true << una << QStringList{}
                                            << QStringList{"Fecha invalida, verifique por favor.....", "Fecha de Inicio invalida, verifique por favor....."}
                                            << "Valida Fecha" << "mskFechaIni";
        // An empty start date passes check 1, so check 2 is reached.
        QTest::newRow("2 bad end") << vacia << "00/13/2004" << true << una << QStringList{}
                                   << QStringList{"Fecha de Fin invalida, verifique por favor....."} << "Valida Fecha" << "mskFechaFin";
        // Check 3 fails with the Velmorias title and focuses the start box, not the end box.
        QTest::newRow("3 end before start") << "10/05/2004" << "09/05/2004" << true << una << QStringList{}
                                            << QStringList{"Fecha Inicial no puede ser mayor a Fecha Final, verifique por favor....."} << "Velmorias" << "mskFechaIni";
        // Records ticked with no unit fail check 4 even though a catalogue is chosen.
        QTest::newRow("4 no unit") << vacia << vacia << true << QStringList{} << QStringList{"CATCIE10"}
                                   << QStringList{"Debe seleccionar al menos una Unidad Médica de Velmorias, verifique por favor....."} << "Velmorias" << "lstUnidadesVelmorias";
        QTest::newRow("5 nothing") << vacia << vacia << false << QStringList{} << QStringList{}
                                   << QStringList{"No ha seleccionado información para generar el envío, verifique por favor....."} << "Velmorias" << "lstTablas";
        // With only a catalogue chosen the start date is still checked, and check 1 comes before
        // check 5.
        QTest::newRow("5 dates still checked") << "31/04/2004" << vacia << false << QStringList{} << QStringList{"CAPITULO"}
                                               << QStringList{"Fecha de Inicio invalida, verifique por favor....."} << "Valida Fecha" << "mskFechaIni";
        // An end date alone, with no start date, passes every check.
        QTest::newRow("only end date") << vacia << "30/06/2004" << true << una << QStringList{} << QStringList{} << "" << "";
        QTest::newRow("catalogues only") << vacia << vacia << false << QStringList{} << QStringList{"MEDICOS"} << QStringList{} << "" << "";
        // A start date in the coming year is not refused for lying in the future.
        QTest::newRow("next year accepted") << QStringLiteral("01/01/%1").arg(QDate::currentDate().year() + 1) << vacia << true << una
                                            << QStringList{} << QStringList{} << "" << "";
    }

    void checks()
    {
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(bool, velmorias);
        QFETCH(QStringList, unidades);
        QFETCH(QStringList, tablas);
        QFETCH(QStringList, mensajes);
        QFETCH(QString, titulo);
        QFETCH(QString, foco);
        exchange::EntradaEnvio e;
        e.velmorias = velmorias;
        e.unidadesMarcadas = unidades;
        e.tablasMarcadas = tablas;
        e.fechaIni = ini;
        e.fechaFin = fin;
        ui::ScriptedPrompter prompter;
        exchange::DatosEnvio d;
        // A failure comes back with its message, title and the widget to focus; prompts shown
        // along the way are kept by the prompter.
        const auto falla = exchange::ChecaDatosEnvio(e, prompter, d);
        QStringList vistos = prompter.textos();
        // The failure's own message is added after the prompts, which is the order each row lists
        // them in.
        if (falla)
            vistos << falla->mensaje;
        QCOMPARE(vistos, mensajes);
        QCOMPARE(falla ? falla->titulo : QString(), titulo);
        QCOMPARE(falla ? falla->foco : QString(), foco);
        if (!falla && velmorias)
            QCOMPARE(d.unidades, QStringList{QStringLiteral("01234567890")});
    }

    void claveCorta()
    {
        exchange::EntradaEnvio e;
        // The key is whatever comes before the double space, so PRIVADO keeps its 7 characters.
        e.unidadesMarcadas = {QStringLiteral("PRIVADO  UNIDADES MÉDICAS PRIVADAS"), QStringLiteral("DVSSA000020  HOSPITAL")};
        ui::ScriptedPrompter prompter;
        exchange::DatosEnvio d;
        QVERIFY(!exchange::ChecaDatosEnvio(e, prompter, d));
        QCOMPARE(d.unidades, (QStringList{QStringLiteral("PRIVADO"), QStringLiteral("DVSSA000020")}));
    }

    void catalogosExactos()
    {
        test::Fixture f;
        f.db().exec(QStringLiteral("CREATE TABLE CATCIE (X)"));
        f.db().exec(QStringLiteral("CREATE TABLE LISTA (X)"));
        // Two tables and a view whose names look like catalogues.
        f.db().exec(QStringLiteral("CREATE VIEW CATMPOV AS SELECT * FROM CATMPO"));
        const QStringList c = exchange::catalogosDeBase(f.db());
        QVERIFY(!c.contains(QStringLiteral("CATCIE")));
        QVERIFY(!c.contains(QStringLiteral("LISTA")));
        QVERIFY(c.contains(QStringLiteral("MEDICOS")));
        QVERIFY(c.contains(QStringLiteral("CATMEDICAMENTO")));
        // 17 is also what the window lists for an untouched fixture, so none of the three extra
        // objects was counted.
        QCOMPARE(c.size(), 17);
    }

    void fallaNoDejaNada()
    {
        test::Fixture f;
        llenaHojas(f.db(), 20);
        QTemporaryDir dir;
        const QString destino = QDir(dir.path()).filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"));
        // The earlier package must survive every failed attempt byte for byte.
        escribeArchivo(destino, "anterior");
        // The data folder listing taken now shows later that no work file was left behind.
        const QStringList datos = listado(f.estado().RutaDatos());
        exchange::DatosEnvio d;
        d.tablas = {QStringLiteral("CATCIE10")};
        int pasos = 0;
        // A failure in the middle: the destination stays, no log row, no work file.
        QVERIFY_THROWS_EXCEPTION(std::exception, exchange::GeneraEnvio(f.estado(), d, QDir(dir.path()).filePath(QStringLiteral("no/existe.zip"))));
        // Dropping a table the package copies makes the build fail after it has begun.
        f.db().exec(QStringLiteral("DROP TABLE INTERCONSULTAS"));
        QVERIFY_THROWS_EXCEPTION(std::exception, exchange::GeneraEnvio(f.estado(), d, destino, [&](const QString&) { ++pasos; }));
        QCOMPARE(leeArchivo(destino), QByteArray("anterior"));
        QCOMPARE(volcadoBitacora(f.db()), QStringList{});
        QCOMPARE(listado(f.estado().RutaDatos()), datos);
        QCOMPARE(listado(dir.path()), QStringList{QStringLiteral("ENVIO0436_141226VEL.ZIP")});
        // The package database must not stay attached as paquete on the year connection.
        QVERIFY(!f.db().exists(QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = 'paquete'")));
        // The year database and the template are never a destination.
        QVERIFY_THROWS_EXCEPTION(exchange::ErrorIntercambio, exchange::GeneraEnvio(f.estado(), d, f.estado().RutaBase()));
        // A path that reaches the template through .. is refused as well.
        QVERIFY_THROWS_EXCEPTION(exchange::ErrorIntercambio,
                                 exchange::GeneraEnvio(f.estado(), d, f.estado().RutaDatos() + QStringLiteral("/../Datos/VELMORIAS00.db")));
        // Nor is any link that reaches the year database.
        const QString simbolica = QDir(dir.path()).filePath(QStringLiteral("ENVIO0436_151226VEL.ZIP"));
        const QString duro = QDir(dir.path()).filePath(QStringLiteral("ENVIO0436_161226VEL.ZIP"));
        // A symbolic link and a hard link to the year database, named like ordinary packages.
        QVERIFY(QFile::link(f.estado().RutaBase(), simbolica));
        QVERIFY(test::ligaDura(f.estado().RutaBase(), duro));
        // The year database's locks and a fingerprint are taken first, to show the refused
        // attempts neither changed the file nor dropped its locks.
        const QStringList candados = test::candadosBase(f.estado().RutaBase());
        const QByteArray huella = test::huellaAparte(f.estado().RutaBase());
        for (const QString& liga : {simbolica, duro}) {
            try {
                exchange::GeneraEnvio(f.estado(), d, liga);
                QFAIL("a link to the year database was taken as the package");
            } catch (const exchange::ErrorIntercambio& e) {
                // The message names the link as given, in native separators, not the database it
                // reaches.
                QCOMPARE(e.mensaje(), QStringLiteral("El archivo %1 es una base de datos del sistema y no se puede "
                                                     "reemplazar; elija otro nombre.")
                                          .arg(QDir::toNativeSeparators(liga)));
            }
        }
        QCOMPARE(test::huellaAparte(f.estado().RutaBase()), huella);
        QCOMPARE(test::candadosBase(f.estado().RutaBase()), candados);
    }

    // A name through a link in the data folder and back with "..": the
    // package goes beside the link's target, where the system reaches, and
    // no file of the data folder changes, whatever the name cleaned as text
    // would reach there.
    void nombresConEnlaceYPuntos_data()
    {
        QTest::addColumn<QString>("archivo");
        for (const QString& a : test::nombresProtegidosDeEjemplo() + QStringList{QStringLiteral("ENVIO0436_141226VEL.ZIP")})
            QTest::newRow(qPrintable(a)) << a;
    }
    void nombresConEnlaceYPuntos()
    {
        QFETCH(QString, archivo);
        test::Fixture f;
        llenaHojas(f.db(), 20);
        // The send logs itself in the year database.
        const test::DatosConEnlace datos(f, false);
        // valido is false when the link could not be set up.
        QVERIFY(datos.valido());
        const test::EnlaceConPuntos& enlace = datos.enlace();
        exchange::DatosEnvio d;
        d.tablas = {QStringLiteral("CATCIE10")};

        // The name goes through the link and back with .., so read as text it would land in the
        // data folder.
        const auto r = exchange::GeneraEnvio(f.estado(), d, enlace.nombre(archivo));

        QCOMPARE(r.velmorias, 20);
        // No file in the data folder changed.
        QCOMPARE(datos.cambios(), QString());
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 20);
        // The package is the only file beside the link's target.
        QCOMPARE(QDir(enlace.fuera()).entryList(QDir::Files | QDir::Hidden), QStringList{archivo});
        QTemporaryDir dir;
        // The package holds ENV0436.db, and the extracted file is not empty.
        exchange::extraeZip(enlace.alcanzado(archivo), QStringLiteral("ENV0436.db"), dir.filePath(QStringLiteral("e.db")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("e.db"))).size() > 0);
    }

    void ventana()
    {
        test::Fixture f;
        // 40 sheets give more than two units to list.
        llenaHojas(f.db(), 40);
        ui::ScriptedPrompter prompter;
        // Today is fixed at 14 December 2026, which gives the default name
        // ENVIO0436_141226VEL.ZIP.
        exchange::FrmEnvio w(f.estado(), prompter, QDate(2026, 12, 14));
        QCOMPARE(w.windowTitle(), QStringLiteral("Envio"));
        auto* unidades = w.findChild<QListWidget*>(QStringLiteral("lstUnidadesVelmorias"));
        auto* todas = w.findChild<QCheckBox*>(QStringLiteral("chkTodasUnidadesVelmorias"));
        auto* tablas = w.findChild<QListWidget*>(QStringLiteral("lstTablas"));
        auto* todoTablas = w.findChild<QCheckBox*>(QStringLiteral("chkSelectAll"));
        auto* ruta = w.findChild<QLineEdit*>(QStringLiteral("txtRuta"));
        QVERIFY(unidades->count() > 2);
        QVERIFY(todas->isChecked());
        for (int i = 0; i < unidades->count(); ++i)
            QCOMPARE(unidades->item(i)->checkState(), Qt::Checked);
        // Characters 11 and 12 of the first item are the two spaces after its key.
        QCOMPARE(unidades->item(0)->text().mid(11, 2), QStringLiteral("  "));
        // Long unit names show whole, and as tooltips.
        for (int i = 0; i < unidades->count(); ++i) {
            QCOMPARE(unidades->item(i)->toolTip(), unidades->item(i)->text());
            QVERIFY(unidades->minimumWidth() > unidades->fontMetrics().horizontalAdvance(unidades->item(i)->text()));
        }
        // 17 catalogues, none of them ticked at first.
        QCOMPARE(tablas->count(), 17);
        QVERIFY(!todoTablas->isChecked());
        // By default the package goes to the data folder, and the path box cannot be typed into.
        QCOMPARE(ruta->text(), QDir::toNativeSeparators(QDir(f.estado().RutaDatos()).filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"))));
        QVERIFY(ruta->isReadOnly());

        // Select-all: clearing one leaves the others; the last one ticks the box again.
        unidades->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!todas->isChecked());
        QCOMPARE(unidades->item(0)->checkState(), Qt::Checked);
        unidades->item(1)->setCheckState(Qt::Checked);
        QVERIFY(todas->isChecked());
        todas->setChecked(false);
        QCOMPARE(unidades->item(0)->checkState(), Qt::Unchecked);
        todoTablas->setChecked(true);
        for (int i = 0; i < tablas->count(); ++i)
            QCOMPARE(tablas->item(i)->checkState(), Qt::Checked);
        todoTablas->setChecked(false);
        tablas->item(tablas->count() - 1)->setCheckState(Qt::Checked);   // PRINCAU

        // Only the chosen folder counts.
        QTemporaryDir dir;
        // The chooser returns a different file name; only its folder is kept, and the standard
        // name is put back.
        selector_.responde(QDir(dir.path()).filePath(QStringLiteral("otro nombre.zip")));
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        QCOMPARE(ruta->text(), QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"))));

        // No unit ticked: check 4.
        QVERIFY(!w.cmdAceptar_Click());
        QCOMPARE(prompter.ultimoTexto(), QStringLiteral("Debe seleccionar al menos una Unidad Médica de Velmorias, verifique por favor....."));
        todas->setChecked(true);
        if (test::capturasPedidas()) {
            w.show();
            test::guardaCaptura(&w, QStringLiteral("frmEnvio"));
        }
        QVERIFY(w.cmdAceptar_Click());
        // The summary counts 40 records and 1 catalogue, the PRINCAU ticked above.
        QCOMPARE(prompter.ultimoTexto(), QStringLiteral("El Envío se genero con la siguiente información....\n***     ***\n\nVelmorias     = 40\nCatálogos     = 1"));
        QCOMPARE(prompter.mensajes().constLast().titulo, QStringLiteral("Envíos VELMORIAS"));
        QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"))));
        const QStringList log = volcadoBitacora(f.db());
        QCOMPARE(log.size(), 1);
        // The log row holds TIPO 2, the chosen folder as rutaBitacora stores it, every unit,
        // DEFUNCIONES 0, 40 records, MEDICOS 0, no period and one catalogue.
        QCOMPARE(log[0], QStringLiteral("2|ENVIO0436_141226VEL.ZIP|%1|%2|0|40|0|||1").arg(exchange::rutaBitacora(ruta->text())).arg(unidades->count()));

        // Cancelling the dialog puts the package back in Datos.
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        QCOMPARE(ruta->text(), QDir::toNativeSeparators(QDir(f.estado().RutaDatos()).filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"))));
        // Records box cleared: the unit list empties.
        auto* velmorias = w.findChild<QCheckBox*>(QStringLiteral("chkVelmorias"));
        // Unticking records empties the unit list and clears its select-all box.
        velmorias->click();
        QCOMPARE(unidades->count(), 0);
        QVERIFY(!todas->isChecked());
    }

    // A destination folder that takes no file, not even from the superuser:
    // the clerk reads the folder and the system's reason in Spanish; nothing
    // is logged and no work file stays in Datos.
    void carpetaQueNoAdmiteArchivos_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        // /proc refuses the new file with the system's no-such-file error, shown in its Spanish
        // wording.
        QTest::newRow("process file system") << "proc" << "no existe el archivo o la carpeta";
        QTest::newRow("immutable folder") << "inmutable" << "permiso denegado";
    }

    void carpetaQueNoAdmiteArchivos()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        test::Fixture f;
        llenaHojas(f.db(), 20);
        QTemporaryDir dir;
        std::optional<test::CarpetaInmutable> inmutable;
        QString carpeta = QStringLiteral("/proc");
        if (caso == QLatin1String("inmutable")) {
            // Setting the immutable flag needs privileges, and the case is skipped without them.
            // The optional keeps the guard alive until the test ends.
            if (!inmutable.emplace(dir.path()).activa())
                QSKIP("the immutable flag cannot be set here");
            carpeta = dir.path();
        }
        const QStringList datos = listado(f.estado().RutaDatos());
        ui::ScriptedPrompter prompter;
        exchange::FrmEnvio w(f.estado(), prompter, QDate(2026, 12, 14));
        // The chooser returns just the folder, with a trailing slash.
        selector_.responde(carpeta + QLatin1Char('/'));
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        w.cmdAceptar_Click();
        // The clerk's message ends with the folder in native separators and the system's reason.
        QVERIFY2(prompter.ultimoTexto().endsWith(QStringLiteral("No se puede escribir en la carpeta %1: %2")
                                                     .arg(QDir::toNativeSeparators(carpeta), razon)),
                 qPrintable(prompter.ultimoTexto()));
        QCOMPARE(volcadoBitacora(f.db()), QStringList{});
        QCOMPARE(listado(f.estado().RutaDatos()), datos);
    }

    // A click anywhere in an empty period box selects it whole: the date is
    // typed from its first digit and passes the checks.
    void fechaPorClic()
    {
        test::Fixture f;
        llenaHojas(f.db(), 5);
        ui::ScriptedPrompter prompter;
        exchange::FrmEnvio w(f.estado(), prompter, QDate(2026, 12, 14));
        // The window must be shown and active before a mouse click can give focus.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const std::pair<const char*, const char*> fechas[] = {{"mskFechaIni", "01012004"}, {"mskFechaFin", "31122004"}};
        for (const auto& [nombre, fecha] : fechas) {
            auto* caja = w.findChild<QLineEdit*>(QLatin1String(nombre));
            // The click lands three quarters of the way across, well past where typed text starts.
            QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(caja->width() * 3 / 4, caja->height() / 2));
            QVERIFY(caja->hasFocus());
            // Only digits are typed; the mask adds the slashes.
            QTest::keyClicks(caja, QLatin1String(fecha));
        }
        // Both dates came out whole, so typing began at the first digit whatever the click
        // position.
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("mskFechaIni"))->displayText(), QStringLiteral("01/01/2004"));
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("mskFechaFin"))->displayText(), QStringLiteral("31/12/2004"));
        QVERIFY(w.cmdAceptar_Click());
        QVERIFY(!prompter.textos().join('|').contains(QStringLiteral("invalida")));
    }

    // "Cancelar" while the package is built or zipped: the earlier package
    // stays, nothing is logged, no work file is left; what a killed send left
    // goes, a user's file of a similar name stays.
    void cancelado_data()
    {
        QTest::addColumn<bool>("alComprimir");
        QTest::newRow("while copying") << false;
        QTest::newRow("while zipping") << true;
    }

    void cancelado()
    {
        QFETCH(bool, alComprimir);
        test::Fixture f;
        // Enough sheets for the copy to take the engine's progress calls.
        llenaHojas(f.db(), 2000);
        QTemporaryDir dir;
        const QString destino = QDir(dir.path()).filePath(QStringLiteral("ENVIO0436_141226VEL.ZIP"));
        // The earlier package must survive the cancel.
        escribeArchivo(destino, "anterior");
        const QStringList datos = listado(f.estado().RutaDatos());
        // Work files that a killed send left in Datos. They are created after the listing, so the
        // final comparison shows they were removed.
        for (const char* n : {"ENV0436.db.AbCdEf.tmp", "ENV0436.db.AbCdEf.tmp-journal"})
            escribeArchivo(QDir(f.estado().RutaDatos()).filePath(QLatin1String(n)), "x");
        // Two work files of a killed send in the destination, which must go, and two user files
        // with similar names, which must stay.
        for (const char* n : {"ENVIO0436_131226VEL.ZIP.QwErTy.tmp", "ENVIO0436_131226VEL.ZIP.QwErTy.tmp.a1b2c3",
                              "ENVIO0436_131226VEL.ZIP", "ENVIO0436_131226VEL.ZIP.viejo"})
            escribeArchivo(QDir(dir.path()).filePath(QLatin1String(n)), "x");
        ui::ScriptedPrompter prompter;
        exchange::FrmEnvio w(f.estado(), prompter, QDate(2026, 12, 14));
        selector_.responde(dir.path() + QLatin1Char('/'));
        w.findChild<QPushButton*>(QStringLiteral("cmdRuta"))->click();
        int llamadas = 0;
        // Zipping reports a part done; copying only keeps the screen painted.
        ui::TrabajoLargo::ponGuion([&](const QString&, qint64, qint64 total) {
            ++llamadas;
            return alComprimir ? total > 0 : total == 0;
        });
        QVERIFY(!w.cmdAceptar_Click());
        // The guion is cleared before the checks, so a failing one cannot leave it set for later
        // tests.
        ui::TrabajoLargo::ponGuion({});
        QVERIFY(llamadas > 0);
        // A cancel shows no message box; only the status text reports it.
        QCOMPARE(prompter.textos(), QStringList{});
        QCOMPARE(f.estado().mensaje(), QStringLiteral("Envío cancelado....."));
        QCOMPARE(leeArchivo(destino), QByteArray("anterior"));
        QCOMPARE(volcadoBitacora(f.db()), QStringList{});
        QCOMPARE(listado(f.estado().RutaDatos()), datos);
        // Only the user's files and the untouched earlier package remain.
        QCOMPARE(listado(dir.path()), (QStringList{QStringLiteral("ENVIO0436_131226VEL.ZIP"),
                                                   QStringLiteral("ENVIO0436_131226VEL.ZIP.viejo"),
                                                   QStringLiteral("ENVIO0436_141226VEL.ZIP")}));
        QVERIFY(!f.db().exists(QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = 'paquete'")));
    }
};

QTEST_MAIN(TstEnvio)
#include "tst_envio.moc"
