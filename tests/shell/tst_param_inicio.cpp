/*
 * Tests the start-parameters rules, the window that edits them, and how the main window's menu
 * opens that window. ParamInicioRules::guarda checks the state and the year, then opens that
 * year's database. If the database is missing it asks whether to create it from the template, and
 * it saves the pair. Each test builds a test::Fixture with a year and a state, plus a
 * ScriptedPrompter that records every message and hands out queued answers. It then acts through
 * the rules, FrmParamInicio or MdiPrincipal. The results are judged from the recorded messages,
 * the fixture's open database, the program state, and whether the settings hold the saved year.
 */
#include "base_ocupada.h"
#include "fixture.h"

#include "db/parametros.h"
#include "db/program_state.h"
#include "shell/frm_param_inicio.h"
#include "shell/mdi_principal.h"
#include "shell/param_inicio.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <sqlite3.h>

using namespace vel;
using shell::ParamInicioRules;
using Resultado = shell::ParamInicioRules::Resultado;

namespace {

// Title that every message from these rules must carry; tests compare it with the first recorded
// message's titulo.
const QString kTitulo = QStringLiteral("Parámetros de Inicio");
// Exact text of the creation question; tests compare the prompter's recorded texts with it word
// for word.
const QString kPregunta = QStringLiteral(
    "No se pudo abrir la Base de Datos, por favor verifique sus datos.\n\n¿Desea crear la Base de Datos vacia?");

// SHA-256 of the file's bytes, or an empty array if it cannot be opened; taken before and after a
// call to show the file's content was left as it was.
QByteArray huella(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// True when the user-scope settings hold the saved year key; the failure tests expect false, which
// shows a refused or failed save stored nothing.
bool hayParametrosGuardados()
{
    QSettings s(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"));
    return s.contains(QStringLiteral("ParamInicio/AnoActual"));
}

} // namespace

// Each test makes its own fixture and prompter, so no state passes from one test to the next
// except through the settings key checked above.
class TstParamInicio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows give a state, a year and the expected message; an empty message means both checks pass.
    // Years from 2000 through next year pass; 1999, two years ahead, an empty year and a
    // three-digit year fail. The state fails when it is "0", "00" or empty. The last row leaves
    // both empty and expects only the state message, so the state is checked before the year.
    void checks_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mensaje");
        // The year is taken at run time, so "current" and "next year" pass and "two years ahead"
        // fails whenever the tests run.
        const int actual = QDate::currentDate().year();
        const QString estadoMal = QStringLiteral("El Estado no puede ser 0 (cero)");
        const QString anoMal = QStringLiteral("El año es incorrecto");
        QTest::addRow("state 9, year 2016") << "9" << "2016" << "";
        QTest::addRow("year 2000") << "36" << "2000" << "";
        QTest::addRow("current year") << "36" << QString::number(actual) << "";
        QTest::addRow("next year") << "36" << QString::number(actual + 1) << "";
        QTest::addRow("year 1999") << "36" << "1999" << anoMal;
        QTest::addRow("two years ahead") << "36" << QString::number(actual + 2) << anoMal;
        QTest::addRow("empty year") << "36" << "" << anoMal;
        QTest::addRow("short year") << "36" << "204" << anoMal;
        QTest::addRow("state 0") << "0" << "2016" << estadoMal;
        QTest::addRow("state 00") << "00" << "2016" << estadoMal;
        QTest::addRow("empty state") << "" << "2016" << estadoMal;
        QTest::addRow("state checked first") << "" << "" << estadoMal;
    }
    // Each refusal speaks, titled as the window, and changes nothing.
    void checks()
    {
        QFETCH(QString, estado);
        QFETCH(QString, ano);
        QFETCH(QString, mensaje);
        // The fixture starts on year 2004 and state 36; the refusal checks below expect exactly
        // these values to survive.
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        ParamInicioRules rules(fx.estado(), p);
        // Passing rows call the two validators directly rather than guarda, so no database for
        // that year has to exist; a valid value must show nothing.
        if (mensaje.isEmpty()) {
            QVERIFY(rules.validaEstado(estado) && rules.validaAno(ano));
            QVERIFY(p.mensajes().isEmpty());
            return;
        }
        // Refused rows go through guarda; either invalid result is accepted, while the message
        // text decides which check refused.
        const Resultado r = rules.guarda(estado, ano);
        QVERIFY(r == Resultado::EstadoInvalido || r == Resultado::AnoInvalido);
        // Exactly one message is shown, and it is the expected one.
        QCOMPARE(p.textos(), QStringList{mensaje});
        QCOMPARE(p.mensajes()[0].titulo, kTitulo);
        // After a refusal the fixture's database is still open, the year is still 2004 and no
        // parameters were saved.
        QVERIFY(fx.db().isOpen());
        QCOMPARE(fx.estado().AnoActual, QStringLiteral("2004"));
        QVERIFY(!hayParametrosGuardados());
    }

    void stateNineBecomes09()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        // The year's database is created first, so guarda opens it and asks nothing.
        fx.creaBase(QStringLiteral("2016"), QStringLiteral("09"));
        ui::ScriptedPrompter p;
        ParamInicioRules rules(fx.estado(), p);
        // A one-digit state is padded to two digits before anything is stored or opened.
        QCOMPARE(rules.guarda(QStringLiteral("9"), QStringLiteral("2016")), Resultado::Guardado);
        QVERIFY(p.mensajes().isEmpty());
        QCOMPARE(fx.estado().EstadoActual, QStringLiteral("09"));
        QCOMPARE(fx.estado().AnoActual, QStringLiteral("2016"));
        // The file name joins the year's last two digits and the padded state: 2016 and "9" give
        // 16 and 09, so VELMORIAS1609.db.
        QCOMPARE(QFileInfo(fx.db().path()).fileName(), QStringLiteral("VELMORIAS1609.db"));
        // The report data file follows the newly opened database's path.
        QCOMPARE(fx.estado().archivoDatosReporte, fx.db().path());
        // The saved settings and the shown parameters both read back the padded "09".
        const db::ParamInicio guardados = db::leeParamInicio();
        QCOMPARE(guardados.ano, QStringLiteral("2016"));
        QCOMPARE(guardados.estado, QStringLiteral("09"));
        QCOMPARE(shell::leeParamMostrados().estado, QStringLiteral("09"));
        QVERIFY(fx.estado().entidad().endsWith(QStringLiteral("2016")));
    }

    void panelTwoShowsStateAndYear_data()
    {
        // A state found in CATESTADOS shows "DESCRIP - year"; a state not found shows the year
        // alone.
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("state in catalogue") << "09" << "ESTADO NUEVE - 2016";
        QTest::addRow("state not in catalogue") << "98" << "2016";
    }
    void panelTwoShowsStateAndYear()
    {
        QFETCH(QString, estado);
        QFETCH(QString, esperado);
        test::Fixture fx(QStringLiteral("2016"), estado);
        // Both codes are deleted and only 09 is inserted, so 98 is surely absent whatever the
        // fixture's catalogue held.
        fx.db().exec(QStringLiteral("DELETE FROM CATESTADOS WHERE EDO IN ('09', '98')"));
        fx.db().exec(QStringLiteral("INSERT INTO CATESTADOS (EDO, DESCRIP) VALUES ('09', 'ESTADO NUEVE')"));
        shell::MuestraEstadoAno(fx.estado());
        QCOMPARE(fx.estado().entidad(), esperado);
        // A closed connection gives the year alone as well.
        fx.db().close();
        shell::MuestraEstadoAno(fx.estado());
        QCOMPARE(fx.estado().entidad(), QStringLiteral("2016"));
    }

    void missingDatabaseCreatedFromTemplate()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        p.responde(true);
        ParamInicioRules rules(fx.estado(), p);
        // 2015 and state 12 give VELMORIAS1512.db in the data folder; the file must not exist
        // before the call.
        const QString ruta = QDir(fx.estado().RutaDatos()).filePath(QStringLiteral("VELMORIAS1512.db"));
        QVERIFY(!QFileInfo::exists(ruta));
        // With a Yes queued, guarda asks once and then saves; the question carries the window
        // title.
        QCOMPARE(rules.guarda(QStringLiteral("12"), QStringLiteral("2015")), Resultado::Guardado);
        QCOMPARE(p.textos(), QStringList{kPregunta});
        QCOMPARE(p.mensajes()[0].titulo, kTitulo);
        QCOMPARE(fx.db().path(), QFileInfo(ruta).absoluteFilePath());
        {
            // The template is opened inside a block, so its "plantilla" connection closes before
            // the test goes on.
            db::Database plantilla(QStringLiteral("plantilla"));
            QVERIFY(plantilla.openPlain(fx.estado().rutaPlantilla()));
            // The new database has the same tables as the template.
            QCOMPARE(fx.db().tables(), plantilla.tables());
        }
        QVERIFY(QFileInfo(ruta).isWritable());
        // No file with the ".creando" suffix is left beside the new database.
        QVERIFY(!QFileInfo::exists(ruta + QStringLiteral(".creando")));
        QCOMPARE(db::leeParamInicio().ano, QStringLiteral("2015"));
        QCOMPARE(fx.estado().entidad().right(4), QStringLiteral("2015"));
    }

    void declinedCreationLeavesNoDatabase()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        // No answer given: the question is answered No, as Esc would.
        ui::ScriptedPrompter p;
        ParamInicioRules rules(fx.estado(), p);
        QCOMPARE(rules.guarda(QStringLiteral("12"), QStringLiteral("2015")), Resultado::SinBase);
        QCOMPARE(p.textos(), QStringList{kPregunta});
        // The question was asked and found no queued answer.
        QCOMPARE(p.preguntasSinRespuesta(), 1);
        QCOMPARE(p.mensajes()[0].titulo, kTitulo);
        QCOMPARE(p.mensajes()[0].icono, ui::Prompter::Icono::Informacion);
        // The database the fixture had open is closed after the refusal, unlike a failed settings
        // write, which keeps the old one open.
        QVERIFY(!fx.db().isOpen());
        // No database file was made at the state's base path.
        QVERIFY(!QFileInfo::exists(fx.estado().RutaBase()));
        QVERIFY(!hayParametrosGuardados());
    }

    // A file of that name that will not open is the clerk's, damaged or not:
    // it is never replaced by the empty template.
    void unopenableExistingFileIsNotOverwritten()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        const QString ruta = QDir(fx.estado().RutaDatos()).filePath(QStringLiteral("VELMORIAS1512.db"));
        {
            // 8192 bytes of 'x' give a file that exists under the year's name but cannot open as a
            // database.
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        const QByteArray antes = huella(ruta);
        ui::ScriptedPrompter p;
        // A Yes is queued but must not be used; respuestasPendientes still being 1 below shows the
        // creation question was never asked.
        p.responde(true);
        ParamInicioRules rules(fx.estado(), p);
        QCOMPARE(rules.guarda(QStringLiteral("12"), QStringLiteral("2015")), Resultado::SinBase);
        QCOMPARE(p.mensajes().size(), 1);
        // The only message is informational, telling the file exists but would not open.
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Informa);
        QVERIFY(p.mensajes()[0].texto.startsWith(QStringLiteral("La Base de Datos VELMORIAS1512.db existe pero no se pudo abrir")));
        QCOMPARE(p.respuestasPendientes(), 1);
        // The file's bytes are unchanged.
        QCOMPARE(huella(ruta), antes);
        QVERIFY(!fx.db().isOpen());
        QVERIFY(!hayParametrosGuardados());
    }

    // A broken year database is told in Spanish, the engine's reason included
    // and none of its English.
    void brokenDatabaseToldInSpanish_data()
    {
        // Each case damages the year's database in one way and names the Spanish reason the
        // message must contain.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        QTest::addRow("a file of garbage") << "basura" << "el archivo no es una base de datos";
        QTest::addRow("header overwritten") << "cabecera" << "el archivo no es una base de datos";
        QTest::addRow("truncated database") << "truncada" << "la base de datos está dañada";
        QTest::addRow("first page damaged") << "pagina" << "la base de datos está dañada";
    }
    void brokenDatabaseToldInSpanish()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        const QString ruta = fx.creaBase(QStringLiteral("2015"), QStringLiteral("12"));
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // "basura" replaces the whole file, "cabecera" zeroes the 100-byte header, "truncada"
            // keeps a third of the file, and the last case writes 3000 bytes of 0xff right after
            // the header.
            if (caso == QLatin1String("basura")) {
                QVERIFY(f.resize(0));
                f.write(QByteArray(8192, 'x'));
            } else if (caso == QLatin1String("cabecera")) {
                f.write(QByteArray(100, '\0'));
            } else if (caso == QLatin1String("truncada")) {
                QVERIFY(f.resize(f.size() / 3));
            } else {
                f.seek(100);
                f.write(QByteArray(3000, '\xff'));
            }
        }
        ui::ScriptedPrompter p;
        ParamInicioRules rules(fx.estado(), p);
        QCOMPARE(rules.guarda(QStringLiteral("12"), QStringLiteral("2015")), Resultado::SinBase);
        QCOMPARE(p.mensajes().size(), 1);
        const QString texto = p.mensajes()[0].texto;
        QVERIFY2(texto.startsWith(QStringLiteral("La Base de Datos VELMORIAS1512.db existe pero no se pudo abrir")), qPrintable(texto));
        QVERIFY2(texto.contains(razon), qPrintable(texto));
        // test::palabrasDelMotor must find nothing in the message.
        QVERIFY2(test::palabrasDelMotor(texto).isEmpty(), qPrintable(texto));
    }

    // Another program's write lock on the chosen year's database: its
    // message, the window stays, nothing thrown, the file untouched.
    void lockedDatabaseIsAFailedOpen()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        const QString ruta = fx.creaBase(QStringLiteral("2015"), QStringLiteral("12"));
        const QByteArray antes = huella(ruta);
        sqlite3* otro = nullptr;
        // A second connection, opened straight through SQLite, to the same file.
        QCOMPARE(sqlite3_open(QFile::encodeName(ruta).constData(), &otro), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock and keeps it until the ROLLBACK below.
        QCOMPARE(sqlite3_exec(otro, "PRAGMA journal_mode = DELETE; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        ui::ScriptedPrompter p;
        ParamInicioRules rules(fx.estado(), p);
        const Resultado r = rules.guarda(QStringLiteral("12"), QStringLiteral("2015"));
        // The lock is released and the handle closed before any check, because a failing QCOMPARE
        // returns at once and would leave them held.
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
        QCOMPARE(r, Resultado::SinBase);
        QCOMPARE(p.mensajes().size(), 1);
        QVERIFY(p.mensajes()[0].texto.startsWith(QStringLiteral("La Base de Datos VELMORIAS1512.db existe pero no se pudo abrir")));
        QVERIFY(!fx.db().isOpen());
        QCOMPARE(huella(ruta), antes);
        QVERIFY(!hayParametrosGuardados());
    }

    // Settings that cannot be written: an error naming their file, the
    // window stays and the old year stays in force and open.
    void unwritableSettingsKeepTheOldValues()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        fx.creaBase(QStringLiteral("2015"), QStringLiteral("12"));
        // The settings file's path, which the error message must name.
        const QString archivo = QSettings(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS")).fileName();
        QFile::remove(archivo);
        // A folder where the file should be: no user, root included, can write it.
        QVERIFY(QDir().mkpath(archivo));
        ui::ScriptedPrompter p;
        ParamInicioRules rules(fx.estado(), p);
        const Resultado r = rules.guarda(QStringLiteral("12"), QStringLiteral("2015"));
        // The folder is removed before the checks, since a failing check returns early and the
        // folder would block later writes of the settings.
        QDir(archivo).removeRecursively();
        QCOMPARE(r, Resultado::SinBase);
        QCOMPARE(p.mensajes().size(), 1);
        // A single Error message naming the settings file in native separators.
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Error);
        QVERIFY(p.mensajes()[0].texto.contains(QDir::toNativeSeparators(archivo)));
        // The old year, state and database stay in force and open.
        QCOMPARE(fx.estado().AnoActual, QStringLiteral("2004"));
        QCOMPARE(fx.estado().EstadoActual, QStringLiteral("36"));
        QVERIFY(fx.db().isOpen());
        QCOMPARE(QFileInfo(fx.db().path()).fileName(), QStringLiteral("VELMORIAS0436.db"));
        QVERIFY(!hayParametrosGuardados());
    }

    void missingTemplateKeepsWindowWithMessage()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        // Without the template, creation fails even after a Yes.
        QVERIFY(QFile::remove(fx.estado().rutaPlantilla()));
        ui::ScriptedPrompter p;
        p.responde(true);
        ParamInicioRules rules(fx.estado(), p);
        QCOMPARE(rules.guarda(QStringLiteral("12"), QStringLiteral("2015")), Resultado::SinBase);
        // Two messages: the question, then the failure to create the file.
        QCOMPARE(p.mensajes().size(), 2);
        QVERIFY(p.mensajes()[1].texto.startsWith(QStringLiteral("No se pudo crear la Base de Datos VELMORIAS1512.db")));
        QVERIFY(!QFileInfo::exists(fx.estado().RutaBase()));
        QVERIFY(!hayParametrosGuardados());
    }

    // --- The window

    void opensInViewModeWithStoredValues()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        {
            // Built in a block, so this window is gone before the parameters are saved and the
            // second window reads them.
            shell::FrmParamInicio frm(fx.estado(), p, false);
            QCOMPARE(frm.windowTitle(), QStringLiteral("Configuración de Velmorias"));
            QCOMPARE(frm.findChild<QLabel*>(QStringLiteral("lblDatos_2"))->text(), QStringLiteral("Parametros Iniciales "));
            QCOMPARE(frm.findChild<QLabel*>(QStringLiteral("lblDatos_3"))->text(), QStringLiteral("&Estado  :"));
            QCOMPARE(frm.findChild<QLabel*>(QStringLiteral("lblDatos_0"))->text(), QStringLiteral("A&ño"));
            // Nothing stored: state 36, year empty.
            QCOMPARE(frm.txtDatos[0]->text(), QStringLiteral("36"));
            QCOMPARE(frm.txtDatos[2]->text(), QString());
            // View mode: the fields' frame is disabled, Aceptar (cmdAccion[0]) is hidden, and
            // Editar (cmdAccion[2]) is shown and is the default button.
            QVERIFY(!frm.findChild<QFrame*>(QStringLiteral("fraParamIni"))->isEnabled());
            QVERIFY(frm.cmdAccion[0]->isHidden());
            QVERIFY(!frm.cmdAccion[2]->isHidden());
            QVERIFY(frm.cmdAccion[2]->isDefault());
        }
        // The state is saved as "9" and the window must show "09".
        db::guardaParamInicio(QStringLiteral("2016"), QStringLiteral("9"));
        shell::FrmParamInicio frm(fx.estado(), p, false);
        QCOMPARE(frm.txtDatos[0]->text(), QStringLiteral("09"));
        QCOMPARE(frm.txtDatos[2]->text(), QStringLiteral("2016"));
    }

    // Editar, digits only, the advance when full and the check on leaving a box.
    void editAndTyping()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        shell::FrmParamInicio frm(fx.estado(), p, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        // Editar enters edit mode: Aceptar appears, Editar hides and the state box takes the
        // focus.
        QTest::mouseClick(frm.cmdAccion[2], Qt::LeftButton);
        QVERIFY(frm.enEdicion());
        QVERIFY(!frm.cmdAccion[0]->isHidden());
        QVERIFY(frm.cmdAccion[2]->isHidden());
        QTRY_VERIFY(frm.txtDatos[0]->hasFocus());

        frm.txtDatos[0]->clear();
        // The letter is refused with one beep and the digit is kept.
        QTest::keyClicks(frm.txtDatos[0], QStringLiteral("a0"));
        QCOMPARE(frm.txtDatos[0]->text(), QStringLiteral("0"));
        QCOMPARE(p.beeps(), 1);
        // "00" fills the box, the focus moves on and the check refuses it.
        QTest::keyClicks(frm.txtDatos[0], QStringLiteral("0"));
        QCOMPARE(p.textos(), QStringList{QStringLiteral("El Estado no puede ser 0 (cero)")});
        // After the refusal the focus comes back to the state box.
        QTRY_VERIFY(frm.txtDatos[0]->hasFocus());

        frm.txtDatos[0]->clear();
        QTest::keyClicks(frm.txtDatos[0], QStringLiteral("9"));
        // A valid "9" lets Tab move on with no new message.
        QTest::keyClick(frm.txtDatos[0], Qt::Key_Tab);
        QTRY_VERIFY(frm.txtDatos[2]->hasFocus());
        QCOMPARE(p.textos().size(), 1);

        // Cancelar is never held up by the check.
        frm.txtDatos[2]->clear();
        // Cancelar with the year box empty closes the window as Cerrada and shows no year message.
        QTest::mouseClick(frm.cmdAccion[1], Qt::LeftButton);
        QCOMPARE(frm.resultado(), shell::ResultadoParametros::Cerrada);
        QCOMPARE(p.textos().size(), 1);
        QVERIFY(!frm.isVisible());
    }

    void aceptarSavesAndCloses()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        fx.creaBase(QStringLiteral("2016"), QStringLiteral("09"));
        ui::ScriptedPrompter p;
        shell::FrmParamInicio frm(fx.estado(), p, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        // Editar pressed by calling its handler directly.
        frm.cmdAccion_Click(2);
        QTRY_VERIFY(frm.txtDatos[0]->hasFocus());
        QTest::keyClicks(frm.txtDatos[0], QStringLiteral("9"));
        // Return in the state box moves on to the year box, as Tab does.
        QTest::keyClick(frm.txtDatos[0], Qt::Key_Return);
        QTRY_VERIFY(frm.txtDatos[2]->hasFocus());
        QTest::keyClicks(frm.txtDatos[2], QStringLiteral("2016"));
        // Full: the focus is on Aceptar, which Enter presses.
        QTRY_VERIFY(frm.cmdAccion[0]->hasFocus());
        QTest::keyClick(frm.cmdAccion[0], Qt::Key_Return);
        // Accepting sets both the window's own result and QDialog::Accepted.
        QCOMPARE(frm.resultado(), shell::ResultadoParametros::Guardados);
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        // After saving, the state box shows the padded value.
        QCOMPARE(frm.txtDatos[0]->text(), QStringLiteral("09"));
        QCOMPARE(QFileInfo(fx.db().path()).fileName(), QStringLiteral("VELMORIAS1609.db"));
        QVERIFY(p.mensajes().isEmpty());
    }

    // No to the question makes the window mandatory: Cancelar then ends the
    // program; a year with a database still saves normally.
    void declinedCreationMakesWindowMandatory_data()
    {
        QTest::addColumn<bool>("luegoGuarda");
        QTest::addRow("then Cancelar ends") << false;
        QTest::addRow("then an existing year saves") << true;
    }
    void declinedCreationMakesWindowMandatory()
    {
        QFETCH(bool, luegoGuarda);
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        // The creation question is answered No.
        p.responde(false);
        shell::FrmParamInicio frm(fx.estado(), p, false);
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.cmdAccion_Click(2);
        frm.txtDatos[0]->setText(QStringLiteral("12"));
        frm.txtDatos[2]->setText(QStringLiteral("2015"));
        // Aceptar for a year without a database: the window stays open, becomes mandatory and
        // leaves edit mode, and no database is open.
        frm.cmdAccion_Click(0);
        QVERIFY(frm.isVisible());
        QVERIFY(frm.obligatorio());
        QVERIFY(!frm.enEdicion());
        QVERIFY(!fx.db().isOpen());

        if (!luegoGuarda) {
            // Esc on a mandatory window gives Terminar rather than Cerrada.
            QTest::keyClick(&frm, Qt::Key_Escape);
            QCOMPARE(frm.resultado(), shell::ResultadoParametros::Terminar);
            QVERIFY(!frm.isVisible());
            return;
        }
        frm.cmdAccion_Click(2);
        // 2004 and 36 are the fixture's own database, so this save needs no question.
        frm.txtDatos[0]->setText(QStringLiteral("36"));
        frm.txtDatos[2]->setText(QStringLiteral("2004"));
        frm.cmdAccion_Click(0);
        QCOMPARE(frm.resultado(), shell::ResultadoParametros::Guardados);
        QVERIFY(fx.db().isOpen());
    }

    // From the menu: every other window is closed before the window opens.
    void menuClosesOtherWindowsFirst()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        mdi.show();
        for (const char* clave : {"frmCatEstados", "frmVelmorias"})
            mdi.muestraUnica<QWidget>(QString::fromLatin1(clave), [] { return new QWidget; });
        QCOMPARE(mdi.area()->subWindowList().size(), 2);

        bool vistas = false;
        // The window is modal, so this zero-delay callback runs inside its event loop before
        // trigger() returns; it records whether both other windows were already closed, then
        // cancels.
        QTimer::singleShot(0, this, [&] {
            auto* frm = qobject_cast<shell::FrmParamInicio*>(QApplication::activeModalWidget());
            QVERIFY(frm);
            vistas = mdi.ventanaUnica(QStringLiteral("frmCatEstados")) == nullptr
                     && mdi.ventanaUnica(QStringLiteral("frmVelmorias")) == nullptr;
            frm->cmdAccion_Click(1);
        });
        mdi.entrada(QStringLiteral("mnuParaIni_0"))->trigger();
        // Set only if both windows were gone while the parameters window was showing.
        QVERIFY(vistas);
        // Closed sub-windows can leave the list only after their events are processed, so the
        // count is polled.
        QTRY_COMPARE(mdi.area()->subWindowList().size(), 0);
        QVERIFY(mdi.isVisible());
        // Cancelar from the menu keeps the main window and its database.
        QVERIFY(fx.db().isOpen());
    }

    // From the menu, a declined creation and then Cancelar end the program:
    // no database is open any more.
    void menuMandatoryCancelEndsProgram()
    {
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"));
        ui::ScriptedPrompter p;
        p.responde(false);
        shell::MdiPrincipal mdi(fx.estado(), p);
        // Counts how often the main window reports it has unloaded.
        QSignalSpy descargada(&mdi, &shell::MdiPrincipal::descargada);
        mdi.show();
        // Runs in the modal window's loop: Editar, enter 12 and 2015, Aceptar with creation
        // declined (now mandatory), then Cancelar.
        QTimer::singleShot(0, this, [&] {
            auto* frm = qobject_cast<shell::FrmParamInicio*>(QApplication::activeModalWidget());
            QVERIFY(frm);
            frm->cmdAccion_Click(2);
            frm->txtDatos[0]->setText(QStringLiteral("12"));
            frm->txtDatos[2]->setText(QStringLiteral("2015"));
            frm->cmdAccion_Click(0);
            frm->cmdAccion_Click(1);
        });
        // ParametrosInicio returns when the modal window closes; a mandatory Cancelar gives
        // Terminar.
        QCOMPARE(mdi.ParametrosInicio(false), shell::ResultadoParametros::Terminar);
        // Shown in order: the creation question, then the no-database message.
        QCOMPARE(p.textos(), QStringList({kPregunta, shell::mensajeSinBase()}));
        // The program unloads once: the main window hides and no database remains open.
        QCOMPARE(descargada.count(), 1);
        QVERIFY(!mdi.isVisible());
        QVERIFY(!fx.db().isOpen());
    }
};

QTEST_MAIN(TstParamInicio)
#include "tst_param_inicio.moc"
