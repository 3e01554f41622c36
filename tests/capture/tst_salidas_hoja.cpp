// The checks run when the clerk leaves a box of the sheet (statistical year
// 2015, today fixed).
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/reglas_hoja.h"
#include "capture/salidas_hoja.h"
#include "db/database.h"
#include "ui/prompter.h"

#include <QtTest>
#include <algorithm>

using namespace vel;
using capture::Caja;
using Tipo = ui::ScriptedPrompter::Tipo;

namespace {

// "txt8=45", "msk2=10/03/2015", "hab8=0", "lbl23=X".
void aplica(capture::Hoja& h, const QStringList& cambios)
{
    // Each change is "key=value". The key's first three letters pick the kind of box and the rest
    // is its index, so "txt28=12345" sets h.txt(28) to "12345". section('=', 1) keeps everything
    // after the first '=', and no value is trimmed, so " 36HG0000011 " reaches the sheet with its
    // blanks.
    for (const QString& c : cambios) {
        const QString clave = c.section('=', 0, 0);
        const QString valor = c.section('=', 1);
        // mid(3) assumes a three-letter prefix: "txt10" gives 10 and "lbl23" gives 23.
        const int i = clave.mid(3).toInt();
        // Boxes are chosen by prefix: txt and msk go through the sheet's accessors, hab sets the
        // enabled flag and lbl writes straight into the label map.
        if (clave.startsWith(QLatin1String("txt")))
            h.txt(i) = valor;
        else if (clave.startsWith(QLatin1String("msk")))
            h.msk(i) = valor;
        else if (clave.startsWith(QLatin1String("hab")))
            h.txtHabilitada.at(size_t(i)) = valor == QLatin1String("1");
        else if (clave.startsWith(QLatin1String("lbl")))
            h.lblDatos[i] = valor;
        else
            qFatal("Cambio desconocido: %s", qPrintable(c));
    }
}

// Turns a focus into the same "msk2" / "txt8" names the table rows use, so rows can state the
// expected focus as plain text.
QString nombre(const std::optional<capture::Foco>& f)
{
    // No focus gives an empty string, which matches the "" used in the foco columns.
    if (!f)
        return QString();
    // Date boxes are named msk and every other kind txt, so a focus on box 0 of Fecha type prints
    // "msk0".
    return (f->caja.tipo == Caja::Tipo::Fecha ? QStringLiteral("msk") : QStringLiteral("txt")) +
           QString::number(f->caja.indice);
}

// Seeds the shared database once: the catalogues, one physician of unit 36HG0000011 and two used
// death certificates that the certificate rows of cajas_data rely on.
void ponBase(db::Database& db)
{
    test::ponCatalogosHoja(db);
    // Licence 000000000000123 is the 15-digit form that "123" must be padded to before it is found
    // for this unit in "licence padded, unit trimmed".
    db.exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) "
                           "VALUES ('36HG0000011', '000000000000123', 'PEREZ JUAN')"));
    // Certificates of other sheets: one death, one discharge home.
    test::guardaHoja(db, QStringLiteral("36HG0000011"), QStringLiteral("00000050"), QStringLiteral("2015-03-01"),
                     QStringLiteral("151234567"));
    // Written directly with ENVIADOA '1', unlike the sheet above; "certificate of a sheet sent
    // home" expects its certificate 157654321 to be accepted for another folio.
    db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, CERTIFICADO, ENVIADOA) "
                           "VALUES ('36HG0000011', '00000051', '2015-03-01', '157654321', '1')"));
    // J069 must exist in the cause catalogue for acceptedConditionDecidesUnderFive to be accepted.
    test::ponCausa(db, {QStringLiteral("J069")});
    // T001 must be absent so the "list entry missing" row gets its not-in-list message and opens
    // the picker.
    test::quitaCausa(db, QStringLiteral("T001"));
}

} // namespace

// One fixture for statistical year 2015 is shared by every test; each test builds its own Hoja,
// ScriptedPrompter, ReglasHoja and SalidasHoja, so the prompter's record starts empty for every
// data row.
class TstSalidasHoja : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;

private slots:
    void initTestCase()
    {
        test::preparaEntorno();
        // The year "2015" passed here is what makes 26/12/2014 to 25/12/2015 the accepted
        // discharge range in fechas_data.
        fx_ = std::make_unique<test::Fixture>(QStringLiteral("2015"));
        ponBase(fx_->db());
    }

    // Rows for leaving a date box: indice 0 is admission (msk0), 2 is discharge (msk2). Box 35
    // starts as "ANTES" and only changes when a discharge date is accepted.
    void fechas_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("ingreso");
        QTest::addColumn<QString>("alta");
        QTest::addColumn<QString>("hoy");
        QTest::addColumn<QString>("mensaje");  // last text shown; "" none
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("mes");      // box 35 afterwards

        // The three refusal texts shared by several rows below; the expected message is compared
        // in full.
        const QString ano = QStringLiteral("La Fecha de Alta debe ser del año estadistico en curso....");
        const QString mayorAlta = QStringLiteral("La Fecha de Alta no puede ser mayor a la Fecha Actual, verifique por favor....");
        const QString orden = QStringLiteral("La Fecha de Ingreso no puede ser mayor a la Fecha de Alta, verifique por favor....");
        // A blank mask or plain blanks are accepted with no message and leave the month box
        // untouched.
        QTest::addRow("discharge mask") << 2 << "__/__/____" << "__/__/____" << "31/12/2015" << "" << "" << "ANTES";
        QTest::addRow("discharge blanks") << 2 << "__/__/____" << "   " << "31/12/2015" << "" << "" << "ANTES";
        // The statistical year 2015 starts on 26/12/2014, so that day is month "1 ENERO" and
        // 25/12/2015 is "12 DICIEMBRE".
        QTest::addRow("first day of the year") << 2 << "__/__/____" << "26/12/2014" << "31/12/2015" << "" << "" << "1 ENERO";
        QTest::addRow("last day of the year") << 2 << "__/__/____" << "25/12/2015" << "31/12/2015" << "" << ""
                                              << "12 DICIEMBRE";
        // One day outside the range at either end is refused with the year message and the focus
        // back on msk2.
        QTest::addRow("day before the year") << 2 << "__/__/____" << "25/12/2014" << "31/12/2015" << ano << "msk2" << "ANTES";
        QTest::addRow("day after the year") << 2 << "__/__/____" << "26/12/2015" << "31/12/2015" << ano << "msk2" << "ANTES";
        QTest::addRow("today") << 2 << "__/__/____" << "10/03/2015" << "10/03/2015" << "" << "" << "3 MARZO";
        // With the clock at 10/03/2015 a discharge the next day is later than today and is
        // refused.
        QTest::addRow("tomorrow") << 2 << "__/__/____" << "11/03/2015" << "10/03/2015" << mayorAlta << "msk2" << "ANTES";
        // When the discharge box is left with a discharge earlier than admission, the focus goes
        // to the admission box msk0, not to msk2.
        QTest::addRow("discharge before admission") << 2 << "10/03/2015" << "09/03/2015" << "31/12/2015" << orden << "msk0"
                                                    << "ANTES";
        // The same pair of dates is accepted when leaving the admission box: the order check only
        // runs on the discharge exit.
        QTest::addRow("admission after discharge") << 0 << "10/03/2015" << "09/03/2015" << "31/12/2015" << "" << "" << "ANTES";
        QTest::addRow("admission tomorrow") << 0 << "11/03/2015" << "__/__/____" << "10/03/2015"
                                            << "La Fecha de Ingreso no puede ser mayor a la Fecha Actual, verifique por favor...."
                                            << "msk0" << "ANTES";
        // 2015 is not a leap year, so 29/02/2015 fails parsing and gets the invalid-date message.
        QTest::addRow("no such day") << 2 << "__/__/____" << "29/02/2015" << "31/12/2015"
                                     << "La Fecha no es valida, verifique por favor...." << "msk2" << "ANTES";
        // 26/01/2015 falls after the 25th, so it belongs to the next statistical month: "2
        // FEBRERO".
        QTest::addRow("statistical month") << 2 << "__/__/____" << "26/01/2015" << "31/12/2015" << "" << "" << "2 FEBRERO";
    }
    // Runs one date row through saleFecha and checks the message, acceptance, focus and month box
    // together.
    void fechas()
    {
        QFETCH(int, indice);
        QFETCH(QString, ingreso);
        QFETCH(QString, alta);
        QFETCH(QString, hoy);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        QFETCH(QString, mes);
        capture::Hoja h;
        h.msk(0) = ingreso;
        h.msk(2) = alta;
        h.txt(35) = QStringLiteral("ANTES");
        ui::ScriptedPrompter p;
        capture::ReglasHoja reglas(fx_->estado(), p);
        // The clock is replaced so "today" and "tomorrow" rows hold on any real date; the row's
        // hoy text is parsed as dd/MM/yyyy.
        reglas.setReloj([hoy] { return QDate::fromString(hoy, QStringLiteral("dd/MM/yyyy")); });
        capture::SalidasHoja salidas(reglas);
        const capture::Salida s = salidas.saleFecha(h, indice);
        // Only the last text shown is compared; a row without message expects the prompter to have
        // recorded nothing.
        QCOMPARE(p.mensajes().isEmpty() ? QString() : p.ultimoTexto(), mensaje);
        // Every row that shows a message must refuse, and every silent row must accept.
        QCOMPARE(s.acepta, mensaje.isEmpty());
        QCOMPARE(nombre(s.foco), foco);
        QCOMPARE(h.txt(35), mes);
        // Refusals other than the invalid-date one must show no beep and carry the sheet title;
        // the invalid-date row is left out of both checks.
        if (!mensaje.isEmpty() && !mensaje.startsWith(QLatin1String("La Fecha no es valida"))) {
            QCOMPARE(p.beeps(), 0);
            QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Hoja de Velmorias"));
        }
    }

    // Rows for leaving any non-date box: the sheet's starting boxes, the box left, the Yes/No
    // answers queued for questions and every expected effect of the exit.
    void cajas_data()
    {
        QTest::addColumn<QStringList>("inicial");
        QTest::addColumn<int>("caja");
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<QString>("mensaje");  // last text shown; "" none
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<bool>("finTecleo");

        // No scripted answers; a row using it must not ask any question.
        const QList<bool> nada;
        const QString novek = QStringLiteral("No se puede validar la cédula del Médico porque la NOVEK de la Unidad no es "
                                             "valida, verifique por favor........");
        const QString medico = QStringLiteral("El Medico no se encuentra en el catalogo de medicos, verifique por favor.....");
        const QString afiliacion = QStringLiteral("El número de afiliación al KALVITRA, no es correcto, verifique por "
                                                  "favor.....\n\n¿Cuenta con el número de afiliación?");
        const QString curp = QStringLiteral("La CURP no es correcta, verifique por favor.....\n\n");
        const QString existe = QStringLiteral("El Folio de Defunción ya existe, verifique por favor....");
        // Sets the unit key that the physician and certificate lookups read.
        const QString clave = QStringLiteral("txt5=36HG0000011");

        // The unit is trimmed of blanks and the licence padded with zeros to 15 digits, then found
        // for that unit, so the exit passes silently.
        QTest::addRow("licence padded, unit trimmed") << QStringList{"txt5= 36HG0000011 ", "txt0=123"} << 0 << nada << ""
                                                      << 0 << true << ""
                                                      << QStringList{"txt0=000000000000123", "txt5=36HG0000011"} << false;
        // An unknown unit beeps once and sends the focus back to txt0; the unit is still trimmed.
        QTest::addRow("licence, unit unknown") << QStringList{"txt5= 36XX9999999", "txt0=123"} << 0 << nada << novek << 1
                                               << false << "txt0" << QStringList{"txt5=36XX9999999"} << false;
        // Box 65 takes a licence too: "999" is padded, not found for the unit, and refused with
        // one beep.
        QTest::addRow("licence not of the unit") << QStringList{clave, "txt65=999"} << 65 << nada << medico << 1 << false
                                                 << "txt65" << QStringList{"txt65=000000000000999"} << false;
        // A blank licence is accepted and left as typed, blank included.
        QTest::addRow("licence empty") << QStringList{"txt0= "} << 0 << nada << "" << 0 << true << ""
                                       << QStringList{"txt0= "} << false;
        // "9" becomes "09", labels 23 and 26 get the state and municipality names from the
        // catalogue, and the exit ends typing.
        QTest::addRow("state one digit") << QStringList{"txt2=9", "txt4=015"} << 2 << nada << "" << 0 << true << ""
                                         << QStringList{"txt2=09", "txt4=015", "lbl23=CIUDAD DE MEXICO", "lbl26=CUAUHTEMOC"}
                                         << true;
        // A state already of two digits is accepted without ending typing.
        QTest::addRow("state two digits") << QStringList{"txt2=09"} << 2 << nada << "" << 0 << true << ""
                                          << QStringList{"txt2=09"} << false;
        // A state missing from the catalogue or left empty empties the municipality box.
        QTest::addRow("state unknown empties the municipality")
            << QStringList{"txt2=99", "txt4=015", "lbl23=CVE INEXISTENTE"} << 2 << nada << "" << 0 << true << ""
            << QStringList{"txt4="} << false;
        QTest::addRow("state empty empties the municipality") << QStringList{"txt2=", "txt4=015"} << 2 << nada << "" << 0
                                                              << true << "" << QStringList{"txt4="} << false;
        // The municipality is padded to three digits: "7" becomes "007".
        QTest::addRow("municipality padded") << QStringList{"txt4=7"} << 4 << nada << "" << 0 << true << ""
                                             << QStringList{"txt4=007"} << false;
        // The folio is padded to eight digits and ends typing; a folio of "0" is left as typed.
        QTest::addRow("folio padded") << QStringList{"txt6=12"} << 6 << nada << "" << 0 << true << ""
                                      << QStringList{"txt6=00000012"} << true;
        QTest::addRow("folio 0 as typed") << QStringList{"txt6=0"} << 6 << nada << "" << 0 << true << ""
                                          << QStringList{"txt6=0"} << false;
        // An empty age is filled from the age unit: unit 1 gives "99", unit 3 gives "999" and unit
        // 9 leaves it empty.
        QTest::addRow("age empty, days") << QStringList{"txt8=", "txt10=1"} << 8 << nada << "" << 0 << true << ""
                                         << QStringList{"txt8=99"} << false;
        QTest::addRow("age empty, years") << QStringList{"txt8=", "txt10=3"} << 8 << nada << "" << 0 << true << ""
                                          << QStringList{"txt8=999"} << false;
        QTest::addRow("age empty, unit 9") << QStringList{"txt8=", "txt10=9"} << 8 << nada << "" << 0 << true << ""
                                           << QStringList{"txt8="} << false;
        // 24 with unit 0 (hours) is refused without a beep and no box is rewritten.
        QTest::addRow("age 24 hours") << QStringList{"txt8=24", "txt10=0"} << 8 << nada
                                      << "Edad incorrecta para clave de edad en HORAS, verifique por favor....." << 0
                                      << false << "txt8" << QStringList() << false;
        // 999999999 passes without any lookup change; an empty or leading-zero certificate is
        // refused with its own message.
        QTest::addRow("certificate not applicable") << QStringList{"txt12=999999999"} << 12 << nada << "" << 0 << true << ""
                                                    << QStringList() << false;
        QTest::addRow("certificate empty") << QStringList{"txt12="} << 12 << nada
                                           << "No ha capturado el certificado de defunción, verifique por favor...." << 0
                                           << false << "txt12" << QStringList() << false;
        QTest::addRow("certificate malformed") << QStringList{"txt12=001234567"} << 12 << nada
                                               << "Folio de defunción incorrecto, verifique por favor...." << 0 << false
                                               << "txt12" << QStringList() << false;
        // 151234567 belongs to folio 00000050 with discharge 01/03/2015, so using it on folio
        // 00000012 is refused as already existing.
        QTest::addRow("certificate of another death")
            << QStringList{clave, "txt6=00000012", "msk2=10/03/2015", "txt12=151234567"} << 12 << nada << existe << 0
            << false << "txt12" << QStringList() << false;
        // Same certificate, folio typed as 50 and the same discharge date: the stored row is taken
        // as this sheet and accepted.
        QTest::addRow("certificate of this sheet")
            << QStringList{clave, "txt6=50", "msk2=01/03/2015", "txt12=151234567"} << 12 << nada << "" << 0 << true << ""
            << QStringList{"txt12=151234567"} << false;
        // The certificate of the row with ENVIADOA '1' may be reused by another folio.
        QTest::addRow("certificate of a sheet sent home")
            << QStringList{clave, "txt6=12", "msk2=10/03/2015", "txt12=157654321"} << 12 << nada << "" << 0 << true << ""
            << QStringList() << false;
        // Entitlement 8 with a five-digit affiliation asks a question; answering No fills box 28
        // with "9999999999" and box 13 with "99" and accepts, yet the focus is still returned on
        // txt28.
        QTest::addRow("affiliation short, No") << QStringList{"txt11=8", "txt28=12345", "txt13="} << 28 << QList<bool>{false}
                                               << afiliacion << 0 << true << "txt28"
                                               << QStringList{"txt28=9999999999", "txt13=99"} << false;
        // Answering Yes keeps the short number and refuses.
        QTest::addRow("affiliation short, Yes") << QStringList{"txt11=8", "txt28=12345", "txt13="} << 28
                                                << QList<bool>{true} << afiliacion << 0 << false << "txt28"
                                                << QStringList{"txt28=12345"} << false;
        // With entitlement G no affiliation question is asked.
        QTest::addRow("affiliation, entitlement G") << QStringList{"txt11=G", "txt28=12345"} << 28 << nada << "" << 0 << true
                                                    << "" << QStringList{"txt28=12345"} << false;
        // Leaving the check-digit box with a single digit asks the same question; Yes refuses with
        // the focus on txt13.
        QTest::addRow("check digits short, Yes") << QStringList{"txt11=8", "txt28=1234567890", "txt13=1"} << 13
                                                 << QList<bool>{true} << afiliacion << 0 << false << "txt13"
                                                 << QStringList() << false;
        // When both the number and the check digits are short, the focus goes to txt28 even though
        // box 13 was left.
        QTest::addRow("both short, Yes") << QStringList{"txt11=8", "txt28=123", "txt13=1"} << 13 << QList<bool>{true}
                                         << afiliacion << 0 << false << "txt28" << QStringList() << false;
        // A CURP of 9 characters or with a digit in its fourth place shows the CURP message and
        // refuses.
        QTest::addRow("CURP of 9") << QStringList{"txt15=PELJ80010"} << 15 << nada << curp << 0 << false << "txt15"
                                   << QStringList() << false;
        QTest::addRow("CURP digit fourth") << QStringList{"txt15=PEL1800101"} << 15 << nada << curp << 0 << false << "txt15"
                                           << QStringList() << false;
        QTest::addRow("procedure too short") << QStringList{"txt17=89"} << 17 << nada
                                             << "El Procedimiento debe ser de 4 dígitos, verifique por favor....." << 0
                                             << false << "txt17" << QStringList() << false;
        // The medicine code is trimmed; an unknown one beeps once and is refused.
        QTest::addRow("medicine trimmed") << QStringList{"txt18= 01001 "} << 18 << nada << "" << 0 << true << ""
                                          << QStringList{"txt18=01001"} << false;
        QTest::addRow("medicine unknown") << QStringList{"txt18=99999"} << 18 << nada
                                          << "El Medicamento no es correcto, verifique por favor....." << 1 << false
                                          << "txt18" << QStringList() << false;
        // Both dates are equal; 7 and 0 in boxes 24–25 and 9 and 30 in boxes 26–27 must leave 2.5
        // in box 19, as a span from 7:00 to 9:30 would.
        QTest::addRow("stay recomputed") << QStringList{"msk0=10/03/2015", "msk2=10/03/2015", "txt24=7", "txt25=0",
                                                        "txt26=9", "txt27=30"}
                                         << 25 << nada << "" << 0 << true << "" << QStringList{"txt19=2.5"} << false;
    }
    // Runs one cajas_data row through saleCaja with the clock fixed at 31/12/2015.
    void cajas()
    {
        QFETCH(QStringList, inicial);
        QFETCH(int, caja);
        QFETCH(QList<bool>, respuestas);
        QFETCH(QString, mensaje);
        QFETCH(int, beeps);
        QFETCH(bool, acepta);
        QFETCH(QString, foco);
        QFETCH(QStringList, esperado);
        QFETCH(bool, finTecleo);

        capture::Hoja h;
        aplica(h, inicial);
        ui::ScriptedPrompter p;
        // Answers are queued before the exit so each question the rules ask takes the next one.
        for (bool r : respuestas)
            p.responde(r);
        capture::ReglasHoja reglas(fx_->estado(), p);
        reglas.setReloj([] { return QDate(2015, 12, 31); });
        capture::SalidasHoja salidas(reglas);
        const capture::Salida s = salidas.saleCaja(h, caja);

        QCOMPARE(p.mensajes().isEmpty() ? QString() : p.ultimoTexto(), mensaje);
        QCOMPARE(p.beeps(), beeps);
        QCOMPARE(s.acepta, acepta);
        QCOMPARE(nombre(s.foco), foco);
        QCOMPARE(s.finTecleo, finTecleo);
        // Every queued answer must be used and no question may be left without an answer.
        QCOMPARE(p.respuestasPendientes(), 0);
        QCOMPARE(p.preguntasSinRespuesta(), 0);
        // None of these exits opens the detailed-list picker.
        QVERIFY(!s.listaDet);
        // Only the boxes listed in esperado are checked; any other box may hold anything.
        for (const QString& c : esperado) {
            const QString clave = c.section('=', 0, 0);
            const int i = clave.mid(3).toInt();
            // Labels are read with value(), so a label never set reads as an empty string.
            const QString actual = clave.startsWith(QLatin1String("lbl")) ? h.lblDatos.value(i) : h.txt(i);
            QVERIFY2(actual == c.section('=', 1), qPrintable(c + " <> " + actual));
        }
        // The CURP message and the affiliation question carry no picture; the
        // CURP message has the program's title.
        if (caja == 15 && !mensaje.isEmpty()) {
            // The CURP message is shown with no icon.
            QCOMPARE(p.mensajes().last().icono, ui::Prompter::Icono::Ninguno);
            QCOMPARE(p.mensajes().last().titulo, QStringLiteral("VELMORIAS"));
        }
        // The affiliation question, from box 13 or 28, is a Yes/No question with no icon.
        if ((caja == 13 || caja == 28) && !mensaje.isEmpty()) {
            QCOMPARE(p.mensajes().last().tipo, Tipo::Pregunta);
            QCOMPARE(p.mensajes().last().icono, ui::Prompter::Icono::Ninguno);
        }
    }

    // Codes that are refused and open the detailed-list picker: T001, removed by ponBase, from box
    // 22 opens list 110, and I460 from the principal box 31 opens list 120.
    void conditionRefusedOpensThePicker_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("listaDet");
        QTest::addRow("list entry missing") << 22 << "T001"
                                            << " La Causa T001 no existe en la lista detallada, verifique por favor....."
                                            << 110;
        QTest::addRow("principal I46") << 31 << "I460" << "La Afección Principal no pueden ser I46; verifique por favor....."
                                       << 120;
    }
    void conditionRefusedOpensThePicker()
    {
        QFETCH(int, caja);
        QFETCH(QString, codigo);
        QFETCH(QString, mensaje);
        QFETCH(int, listaDet);
        capture::Hoja h;
        h.txt(caja) = codigo;
        ui::ScriptedPrompter p;
        capture::ReglasHoja reglas(fx_->estado(), p);
        capture::SalidasHoja salidas(reglas);
        // No clock is set, as no date is read on this path.
        const capture::Salida s = salidas.saleCaja(h, caja);
        QVERIFY(!s.acepta);
        // The picker's list number comes back in the result rather than being opened here.
        QCOMPARE(s.listaDet, std::optional<int>(listaDet));
        QCOMPARE(nombre(s.foco), QStringLiteral("txt%1").arg(caja));
        // The focus returns to the box left and carries siHabilitada set.
        QVERIFY(s.foco->siHabilitada);
        // Its message, then the beep.
        QCOMPARE(p.textos(), QStringList{mensaje});
        // The last entry recorded is the beep, after its message.
        QCOMPARE(p.entradas().last().tipo, Tipo::Beep);
        // The refusal is remembered for this box: juicio reports false for the same code.
        QCOMPARE(salidas.juicio(h, caja), std::optional<bool>(false));
    }

    // J069 is in the catalogue; sex 1 and age 4 in years (unit 3) make the patient under five.
    void acceptedConditionDecidesUnderFive()
    {
        capture::Hoja h;
        h.txt(31) = QStringLiteral("J069");
        h.txt(62) = QStringLiteral("1");
        h.txt(8) = QStringLiteral("4");
        h.txt(10) = QStringLiteral("3");
        // Box 20 starts disabled so the exit can be seen enabling it.
        h.deshabilita(20);
        ui::ScriptedPrompter p;
        capture::ReglasHoja reglas(fx_->estado(), p);
        capture::SalidasHoja salidas(reglas);
        const capture::Salida s = salidas.saleCaja(h, 31);
        QVERIFY(s.acepta);
        QVERIFY(h.habilitada(20));
        // The reaction lists box 20 among the boxes it touched.
        QVERIFY(std::find(s.reaccion.cajas.begin(), s.reaccion.cajas.end(), 20) != s.reaccion.cajas.end());
        QCOMPARE(salidas.juicio(h, 31), std::optional<bool>(true));
        h.txt(31) = QStringLiteral("J068");
        // After the code changes, juicio has no verdict at all, since J068 was never judged.
        QVERIFY(!salidas.juicio(h, 31));
    }

    // Leaving the age-unit box checks age 30 against unit 1 (days), and only when bAlta is set.
    void ageUnitLeftRunsTheAgeCheck()
    {
        capture::Hoja h;
        h.txt(8) = QStringLiteral("30");
        h.txt(10) = QStringLiteral("1");
        ui::ScriptedPrompter p;
        capture::ReglasHoja reglas(fx_->estado(), p);
        capture::SalidasHoja salidas(reglas);
        QVERIFY(salidas.validaUnidadEdad(h).acepta);  // browsing: nothing
        QVERIFY(p.entradas().isEmpty());
        // With bAlta set the check runs and shows its message.
        h.bAlta = true;
        const capture::Salida s = salidas.validaUnidadEdad(h);
        // The focus leaves the unit box whatever the check found.
        QVERIFY(s.acepta);
        // The message text is the only entry besides nothing else: no beep is recorded.
        QCOMPARE(p.textos(), QStringList{"Edad incorrecta para clave de edad en DIAS, verifique por favor....."});
        QCOMPARE(nombre(s.foco), QStringLiteral("txt8"));
    }

    // A lookup that cannot run refuses with its error shown.
    void failedLookupsRefuse_data()
    {
        // Each row renames one table so the lookup run by leaving that box fails.
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QStringList>("inicial");
        QTest::addColumn<int>("caja");
        QTest::addRow("physicians") << "Medicos" << QStringList{"txt5=36HG0000011", "txt0=123"} << 0;
        QTest::addRow("units") << "CATNOVEK" << QStringList{"txt5=36HG0000011", "txt65=123"} << 65;
        QTest::addRow("medicines") << "CatMedicamento" << QStringList{"txt18=01001"} << 18;
        QTest::addRow("states") << "CATESTADOS" << QStringList{"txt2=9", "txt4=15"} << 2;
        // The certificate row needs unit and folio so the certificate lookup is reached.
        QTest::addRow("certificates") << "VELMORIAS" << QStringList{"txt5=36HG0000011", "txt6=1", "txt12=151234567"} << 12;
    }
    // Runs one row of failedLookupsRefuse_data; every row must refuse, keep the focus on the box
    // left and show an error.
    void failedLookupsRefuse()
    {
        QFETCH(QString, tabla);
        QFETCH(QStringList, inicial);
        QFETCH(int, caja);
        // A fixture of its own, so renaming a table never touches the shared fx_ used by the other
        // tests.
        test::Fixture fx(QStringLiteral("2015"));
        ponBase(fx.db());
        // Renaming to OTRA makes every query naming the old table fail.
        fx.db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO OTRA").arg(tabla));
        capture::Hoja h;
        aplica(h, inicial);
        ui::ScriptedPrompter p;
        capture::ReglasHoja reglas(fx.estado(), p);
        reglas.setReloj([] { return QDate(2015, 12, 31); });
        capture::SalidasHoja salidas(reglas);
        const capture::Salida s = salidas.saleCaja(h, caja);
        QVERIFY(!s.acepta);
        QCOMPARE(nombre(s.foco), QStringLiteral("txt%1").arg(caja));
        QVERIFY(!p.mensajes().isEmpty());
        // The failure is reported as an error entry, not as an ordinary warning.
        QCOMPARE(p.mensajes().last().tipo, Tipo::Error);
    }
};

QTEST_GUILESS_MAIN(TstSalidasHoja)
#include "tst_salidas_hoja.moc"
