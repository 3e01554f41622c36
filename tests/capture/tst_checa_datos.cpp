// The whole-record validation: for each step a sheet that fails exactly
// there, and complete sheets that pass with their boxes tidied.
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/checa_datos.h"
#include "capture/reglas_hoja.h"
#include "db/database.h"
#include "ui/prompter.h"

#include <QtTest>

using namespace vel;
using capture::Caja;
using Tipo = ui::ScriptedPrompter::Tipo;

namespace {

// Changes to the complete sheet, one text per change:
//   "txt5=..."  box text      "msk0=..." date box text   "hab20=0|1" box enabled
//   "afec=A,B"  conditions    "proc=A,B" procedures      "alta=0"    modifying a stored sheet
//   "hoy=dd/mm/yyyy"          "ano=..."  statistical year
//   "dup"       the sheet's key already stored
//   "cert:<novek>,<folio>,<iso>,<folio>" another stored sheet with a certificate
struct Caso {
    // Every case starts from the fixture's complete sheet and its reference day, so a row's
    // changes are the only difference from a sheet that passes.
    capture::Hoja hoja = test::hojaCompleta();
    QDate hoy = test::kHoyHoja;
};

// An empty list text gives an empty list here, because QString::split would otherwise return one
// empty entry; this is what lets "afec=" leave the conditions list with no rows at all.
QStringList codigos(const QString& lista)
{
    return lista.isEmpty() ? QStringList() : lista.split(',');
}

// Applies the changes in the given order, so a later change to the same box wins over an earlier
// one. "ano", "dup" and "cert:" write into the fixture's state or database rather than the sheet,
// so the fixture must outlive the check that reads them.
Caso aplica(const QStringList& cambios, test::Fixture& fx)
{
    Caso c;
    capture::Hoja& h = c.hoja;
    for (const QString& cambio : cambios) {
        // The key is the text before the first '='. For "dup" and "cert:..." there is no '=', so
        // the key is the whole change.
        const QString clave = cambio.section('=', 0, 0);
        // The value is everything after the first '=', so "txt5= 36XX9999999" keeps its leading
        // blank and "txt25=" yields an empty value that blanks the box.
        const QString valor = cambio.section('=', 1);
        if (clave.startsWith(QLatin1String("txt"))) {
            // The digits after the three-letter prefix pick the box. For example, "txt25=" selects
            // box 25 and empties it.
            h.txt(clave.mid(3).toInt()) = valor;
        } else if (clave.startsWith(QLatin1String("msk"))) {
            // Date boxes are addressed the same way, so "msk0=__/__/____" stores the mask
            // placeholder itself as the admission date text.
            h.msk(clave.mid(3).toInt()) = valor;
        } else if (clave.startsWith(QLatin1String("hab"))) {
            // Only the value "1" enables the box; any other value disables it.
            if (valor == QLatin1String("1"))
                h.habilita(clave.mid(3).toInt());
            else
                h.deshabilita(clave.mid(3).toInt());
        } else if (clave == QLatin1String("afec")) {
            // Clearing first makes the change replace the whole list rather than append to the
            // complete sheet's entries.
            h.afecciones.clear();
            for (const QString& a : codigos(valor))
                h.afecciones.push_back({int(h.afecciones.size()) + 1, a});
        } else if (clave == QLatin1String("proc")) {
            // The procedure list is replaced and renumbered from 1 in the same way as the
            // conditions.
            h.procedimientos.clear();
            for (const QString& p : codigos(valor))
                h.procedimientos.push_back({int(h.procedimientos.size()) + 1, p});
        } else if (clave == QLatin1String("alta")) {
            // These three flags together mark a stored sheet being modified. The refusal rows
            // expect no focus box for such a sheet, and the pass rows expect it to skip the
            // statistical-year and stored-key checks.
            h.bAlta = false;
            h.bCambio = true;
            h.fraDatos[0] = false;
        } else if (clave == QLatin1String("hoy")) {
            // A text that does not match the format gives an invalid QDate, which is then passed
            // as the check's today.
            c.hoy = QDate::fromString(valor, QStringLiteral("dd/MM/yyyy"));
        } else if (clave == QLatin1String("ano")) {
            // The statistical year is kept as text, which is why the error test can set a value
            // that is not a number.
            fx.estado().AnoActual = valor;
        } else if (clave == QLatin1String("dup")) {
            // Stores a sheet under the same unit key, folio and discharge date that the complete
            // sheet carries, so step 20 sees its own key as already taken.
            test::guardaHoja(fx.db(), QStringLiteral("36HG0000011"), QStringLiteral("00000012"), QStringLiteral("2004-03-10"));
        } else if (clave.startsWith(QLatin1String("cert:"))) {
            // Drops the "cert:" prefix and splits the rest into four fields: unit key, folio, ISO
            // date and certificate folio. All four must be present for the indexing below.
            const QStringList p = clave.mid(5).split(',');
            test::guardaHoja(fx.db(), p[0], p[1], p[2], p[3]);
        } else {
            // Aborting on an unknown change keeps a mistyped row from silently testing the
            // unchanged complete sheet.
            qFatal("Cambio desconocido: %s", qPrintable(cambio));
        }
    }
    return c;
}

// Turns the focus box into the same "txt"/"msk" text that the change keys use, so rows can state
// the expected focus as a plain string. No focus becomes the empty string.
QString nombreCaja(const std::optional<Caja>& c)
{
    if (!c)
        return {};
    return (c->tipo == Caja::Tipo::Fecha ? QStringLiteral("msk") : QStringLiteral("txt")) + QString::number(c->indice);
}

} // namespace

class TstChecaDatos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function, not once per row.
    void initTestCase() { test::preparaEntorno(); }

    // Each row names the changes, the scripted Yes/No answers in the order they are asked, the
    // step expected to refuse, the last text shown, whether a beep comes with it, and the box that
    // should receive the focus.
    void refusal_data()
    {
        QTest::addColumn<QStringList>("cambios");
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<int>("paso");
        QTest::addColumn<QString>("mensaje");  // the last thing shown or asked
        QTest::addColumn<bool>("beep");
        QTest::addColumn<QString>("foco");
        // An empty answer list means the row expects no question to be asked before the refusal.
        const QList<bool> nada;
        const QString verifique = QStringLiteral(", verifique por favor....");

        // A key of blanks only counts as not captured, so it fails at step 1 rather than at the
        // catalogue lookup in step 2.
        QTest::addRow("1 unit key blank") << QStringList{"txt5=   "} << nada << 1
                                          << "No ha capturado la clave NOVEK de la Unidad, verifique por favor....." << true << "txt5";
        // With a leading blank and an unknown key, the refusal comes at step 2, so the blank alone
        // does not make the key count as missing.
        QTest::addRow("2 unit key unknown") << QStringList{"txt5= 36XX9999999"} << nada << 2
                                            << "La NOVEK no es correcta, verifique por favor....." << true << "txt5";
        QTest::addRow("3 admission mask") << QStringList{"msk0=__/__/____"} << nada << 3
                                          << "No ha capturado la Fecha de Ingreso, verifique por favor...." << true << "msk0";
        // A masked date and a blank date both fail at step 3 with the same text.
        QTest::addRow("3 admission blank") << QStringList{"msk0=  "} << nada << 3
                                           << "No ha capturado la Fecha de Ingreso, verifique por favor...." << true << "msk0";
        // 31/02 has the date shape but is no calendar day, so it passes step 3 and fails at step
        // 4.
        QTest::addRow("4 admission no date") << QStringList{"msk0=31/02/2004"} << nada << 4
                                             << "La Fecha de Ingreso no es valida, verifique por favor...." << true << "msk0";
        // A missing admission minute is reported as a missing hour, and the focus goes to the hour
        // box txt24 rather than the minute box.
        QTest::addRow("5 admission minute") << QStringList{"txt25="} << nada << 5
                                            << "No ha capturado la Hora de Ingreso, verifique por favor...." << true << "txt24";
        QTest::addRow("6 discharge mask") << QStringList{"msk2=__/__/____"} << nada << 6
                                          << "No ha capturado la Fecha de Alta, verifique por favor...." << true << "msk2";
        QTest::addRow("7 discharge no date") << QStringList{"msk2=32/01/2004"} << nada << 7
                                             << "La Fecha de Alta no es valida, verifique por favor...." << true << "msk2";
        // Together with the pass rows for 26/12/2003 and 25/12/2004, these two rows bound the
        // statistical year used by the fixture: 25/12/2003 falls before it and 26/12/2004 after
        // it.
        QTest::addRow("8 discharge 25/12/2003")
            << QStringList{"msk0=20/12/2003", "msk2=25/12/2003"} << nada << 8
            << "La Fecha de ALTA debe ser del año estadistico en curso, verifique por favor...." << true << "msk2";
        QTest::addRow("8 discharge 26/12/2004")
            << QStringList{"msk0=26/12/2004", "msk2=26/12/2004"} << nada << 8
            << "La Fecha de ALTA debe ser del año estadistico en curso, verifique por favor...." << true << "msk2";
        // The check's today is moved one day before the complete sheet's discharge date. This step
        // refuses without a beep.
        QTest::addRow("9 discharge tomorrow") << QStringList{"hoy=09/03/2004", "msk0=01/03/2004"} << nada << 9
                                              << "La Fecha de ALTA no puede ser mayor a la Fecha Actual, verifique por favor...."
                                              << false << "msk2";
        // Either half of a missing discharge time puts the focus on the hour box txt26.
        QTest::addRow("10 discharge hour") << QStringList{"txt26="} << nada << 10
                                           << "No ha capturado la Hora de Alta, verifique por favor...." << true << "txt26";
        QTest::addRow("10 discharge minute") << QStringList{"txt27= "} << nada << 10
                                             << "No ha capturado la Hora de Alta, verifique por favor...." << true << "txt26";
        // An admission date after the discharge date refuses with the focus back on the admission
        // date.
        QTest::addRow("11 admission after discharge")
            << QStringList{"msk0=11/03/2004"} << nada << 11
            << "La Fecha de Ingreso no puede ser mayor a la Fecha de Alta, verifique por favor...." << false << "msk0";
        // Hour 24 and minute 60 are the first out-of-range values. These steps show no beep, and
        // the focus goes to the offending half.
        QTest::addRow("12 admission hour 24") << QStringList{"txt24=24"} << nada << 12
                                              << "La Hora de Ingreso no puede ser mayor a 23:59 hrs...." << false << "txt24";
        QTest::addRow("12 admission minute 60") << QStringList{"txt25=60"} << nada << 12
                                                << "Los Minutos de la Hora de Ingreso no pueden ser mayor a 59 min...."
                                                << false << "txt25";
        QTest::addRow("13 discharge hour 24") << QStringList{"txt26=24"} << nada << 13
                                              << "La Hora de Alta no puede ser mayor a 23:59 hrs...." << false << "txt26";
        QTest::addRow("13 discharge minute 60") << QStringList{"txt27=60"} << nada << 13
                                                << "Los Minutos de la Hora de Alta no pueden ser mayor a 59 min...." << false
                                                << "txt27";
        // On the same day, an earlier discharge hour refuses with the "menor" text and focus on
        // the hour. Here 9 is less than 10, so the minutes are never compared.
        QTest::addRow("14 10:30 to 09:59") << QStringList{"txt24=10", "txt25=30", "txt26=9", "txt27=59"} << nada << 14
                                           << "La Hora de Alta no puede ser menor a la de Ingreso...." << false << "txt26";
        // When the hours match, minutes that are equal or lower refuse with the "menor o igual"
        // text and focus on the minute box. Here 30 ≤ 30, and in the next row 29 < 30.
        QTest::addRow("14 10:30 to 10:30") << QStringList{"txt24=10", "txt25=30", "txt26=10", "txt27=30"} << nada << 14
                                           << "La Hora de Alta no puede ser menor o igual a la de Ingreso...." << false
                                           << "txt27";
        QTest::addRow("14 10:30 to 10:29") << QStringList{"txt24=10", "txt25=30", "txt26=10", "txt27=29"} << nada << 14
                                           << "La Hora de Alta no puede ser menor o igual a la de Ingreso...." << false
                                           << "txt27";
        QTest::addRow("17 folio missing") << QStringList{"txt6="} << nada << 17
                                          << "No ha capturado el Folio, verifique por favor....." << true << "txt6";
        // A folio made only of zeros counts as zero whatever its length, so both "0" and
        // "00000000" stop at step 18.
        QTest::addRow("18 folio 0") << QStringList{"txt6=0"} << nada << 18
                                    << "El Folio no puede ser cero, verifique por favor....." << true << "txt6";
        QTest::addRow("18 folio 00000000") << QStringList{"txt6=00000000"} << nada << 18
                                           << "El Folio no puede ser cero, verifique por favor....." << true << "txt6";
        // A cédula of blanks only is reported as incorrect, not as missing.
        QTest::addRow("19 physician") << QStringList{"txt0=  "} << nada << 19
                                      << "La cédula del Médico no es correcta, verifique por favor...." << true << "txt0";
        // A stored sheet with the same unit key, folio and discharge date refuses without a beep,
        // and the focus goes to the folio box.
        QTest::addRow("20 key stored") << QStringList{"dup"} << nada << 20
                                       << "Los Datos de esta Velmoria ya existen (NOVEK, FOLIO y FECHA DE ALTA)\nverifique por favor....."
                                       << false << "txt6";
        QTest::addRow("21 paternal") << QStringList{"txt59="} << nada << 21
                                     << "No ha capturado el Apellido Paterno, verifique por favor....." << true << "txt59";
        QTest::addRow("22 maternal") << QStringList{"txt60= "} << nada << 22
                                     << "No ha capturado el Apellido Materno, verifique por favor....." << true << "txt60";
        QTest::addRow("23 name") << QStringList{"txt61="} << nada << 23
                                 << "No ha capturado el Nombre del paciente, verifique por favor....." << true << "txt61";
        // Answering No to the empty-CURP question refuses. The pass row "CURP empty, Yes" shows
        // that Yes lets the check go on.
        QTest::addRow("24 CURP empty, No") << QStringList{"txt15="} << QList<bool>{false} << 24
                                           << "No ha capturado la CURP\n¿Esta seguro de no contar con este dato?" << true
                                           << "txt15";
        // A nine-character CURP and one with a digit in the fourth place both refuse at step 25.
        // That step's message uses its own title and no icon, which refusal() checks.
        QTest::addRow("25 CURP 9 characters") << QStringList{"txt15=PELJ80010"} << nada << 25
                                              << "La CURP no es correcta, verifique por favor.....\n\n" << false << "txt15";
        QTest::addRow("25 CURP digit fourth") << QStringList{"txt15=PEL1800101"} << nada << 25
                                              << "La CURP no es correcta, verifique por favor.....\n\n" << false << "txt15";
        QTest::addRow("26 age") << QStringList{"txt8="} << nada << 26 << "No ha capturado la Edad" + verifique << true
                                << "txt8";
        QTest::addRow("27 age unit") << QStringList{"txt10="} << nada << 27 << "No ha capturado la Clave de Edad" + verifique
                                     << true << "txt10";
        QTest::addRow("28 age 131 years") << QStringList{"txt8=131"} << nada << 28
                                          << "Edad incorrecta para clave de edad en AÑOS, verifique por favor....." << false
                                          << "txt8";
        // The age check beeps before its own message for an age of 0.
        QTest::addRow("28 age 0") << QStringList{"txt8=0"} << nada << 28
                                  << "La Edad no puede ser 0 (cero), verifique por favor...." << true << "txt8";
        // A stored or received sheet whose age is no whole number.
        QTest::addRow("28 age not a number") << QStringList{"txt8=3A"} << nada << 28
                                             << "La Edad debe ser un número entero, verifique por favor...." << true
                                             << "txt8";
        // An inner blank also makes the age no whole number, so "1 2" is not read as 12.
        QTest::addRow("28 age with a blank inside") << QStringList{"txt8=1 2"} << nada << 28
                                                    << "La Edad debe ser un número entero, verifique por favor...." << true
                                                    << "txt8";
        // Age 99 in unit 1, or any age in unit 9, asks whether the age is unknown. Answering No
        // refuses at step 29, and tidyingStaysAfterALaterRefusal shows that it also empties both
        // boxes.
        QTest::addRow("29 99 days, No") << QStringList{"txt8=99", "txt10=1"} << QList<bool>{false} << 29
                                        << "¿Está seguro de no conocer la EDAD del paciente?" << false << "txt8";
        QTest::addRow("29 unit 9, No") << QStringList{"txt8=40", "txt10=9"} << QList<bool>{false} << 29
                                       << "¿Está seguro de no conocer la EDAD del paciente?" << false << "txt8";
        QTest::addRow("30 sex") << QStringList{"txt62="} << nada << 30 << "No ha capturado el Sexo" + verifique << true
                                << "txt62";
        // Sex 9 asks whether the sex is unknown, and No refuses at step 31.
        QTest::addRow("31 sex 9, No") << QStringList{"txt62=9"} << QList<bool>{false} << 31
                                      << "¿Está seguro de no conocer el SEXO del paciente?" << false << "txt62";
        QTest::addRow("32 state") << QStringList{"txt2="} << nada << 32
                                  << "No ha capturado el Estado de Residencia" + verifique << true << "txt2";
        QTest::addRow("33 state unknown") << QStringList{"txt2=99"} << nada << 33
                                          << "La Entidad no es correcta" + verifique << true << "txt2";
        // An empty municipality gets the same text as an unknown one, both at step 34, so there is
        // no separate step for a missing municipality.
        QTest::addRow("34 municipality empty") << QStringList{"txt4="} << nada << 34
                                               << "El Municipio no es correcto" + verifique << true << "txt4";
        QTest::addRow("34 municipality unknown") << QStringList{"txt4=999"} << nada << 34
                                                 << "El Municipio no es correcto" + verifique << true << "txt4";
        QTest::addRow("35 entitlement") << QStringList{"txt11="} << nada << 35
                                        << "No ha capturado la Derechohabiencia" + verifique << true << "txt11";
        // Entitlement 8 needs an affiliation number. When that number or its check digits are
        // wrong, the check asks whether one exists: Yes refuses with focus on the box to fix, and
        // No lets the sheet pass with the boxes filled in, as passTidiesTheSheet shows.
        const QString afiliacion = QStringLiteral("El número de afiliación al KALVITRA, no es correcto, verifique por "
                                                  "favor.....\n\n¿Cuenta con el número de afiliación?");
        // With both boxes empty the focus goes to the number box txt28, while a ten-digit number
        // with short check digits sends it to txt13 instead.
        QTest::addRow("36 affiliation empty, Yes") << QStringList{"txt11=8", "txt28=", "txt13="} << QList<bool>{true} << 36
                                                   << afiliacion << true << "txt28";
        QTest::addRow("36 check digits short, Yes") << QStringList{"txt11=8", "txt28=1234567890", "txt13=1"}
                                                    << QList<bool>{true} << 36 << afiliacion << true << "txt13";
        QTest::addRow("37 kind") << QStringList{"txt3="} << nada << 37
                                 << "No ha capturado el Tipo de Velmoria , verifique por favor...." << true << "txt3";
        QTest::addRow("38 reason") << QStringList{"txt14="} << nada << 38
                                   << "No ha capturado el Motivo de la Atención" + verifique << true << "txt14";
        // The complete sheet's sex is refused for reason 3. With sex 9, the one Yes answers step
        // 31's question, and step 38 still refuses.
        QTest::addRow("38 reason 3, sex 1") << QStringList{"txt14=3"} << nada << 38
                                            << "Motivo de la Atención, no corresponde con el sexo verifique por favor...."
                                            << true << "txt14";
        QTest::addRow("38 reason 3, sex 9") << QStringList{"txt14=3", "txt62=9"} << QList<bool>{true} << 38
                                            << "Motivo de la Atención, no corresponde con el sexo verifique por favor...."
                                            << true << "txt14";
        // Reason 4 is refused at 19 years, while the pass rows accept it at 18 years and at 11 in
        // unit 2.
        QTest::addRow("38 reason 4, 19 years") << QStringList{"txt14=4", "txt8=19"} << nada << 38
                                               << "Motivo de la Atención, no corresponde con la edad verifique por favor...."
                                               << true << "txt14";
        QTest::addRow("39 bed") << QStringList{"txt29="} << nada << 39 << "No ha capturado el Tipo de Cama" + verifique
                                << true << "txt29";
        QTest::addRow("40 destination") << QStringList{"txt23="} << nada << 40
                                        << "No ha capturado Enviado A , verifique por favor...." << true << "txt23";
        // Destination 5 requires the MP box. The pass row with MP 1 shows that no certificate is
        // needed then, but MP 2 requires one in txt12.
        QTest::addRow("41 MP") << QStringList{"txt23=5", "txt1="} << nada << 41
                               << "No ha capturado MP , verifique por favor...." << true << "txt1";
        QTest::addRow("42 certificate empty") << QStringList{"txt23=5", "txt1=2", "txt12="} << nada << 42
                                              << "No ha capturado el folio del Certificado de Defunción" + verifique << false
                                              << "txt12";
        // This folio is refused by shape, while "041234567" and "999999999" are accepted in other
        // rows.
        QTest::addRow("42 certificate year") << QStringList{"txt23=5", "txt1=2", "txt12=061234567"} << nada << 42
                                             << "Folio del Certificado de Defunción es incorrecto" + verifique << false
                                             << "txt12";
        // A certificate stored on a sheet with a different folio is a duplicate. The pass row
        // storing it under this sheet's own key while modifying is accepted.
        QTest::addRow("42 certificate stored elsewhere")
            << QStringList{"txt23=5", "txt1=2", "txt12=041234567", "cert:36HG0000011,00000099,2004-02-01,041234567"} << nada
            << 42 << "El Folio del Certificado de Defunción ya existe" + verifique << false << "txt12";
        // Although the message is about the conditions list, the focus goes to the box txt22.
        QTest::addRow("43 no condition") << QStringList{"afec="} << nada << 43
                                         << "No ha capturado las Causas de Comorbilidad" + verifique << true << "txt22";
        QTest::addRow("44 principal empty") << QStringList{"txt31="} << nada << 44
                                            << "La Causa debe ser de 4 dígitos, verifique por favor....." << true << "txt31";
        // refusal() removes Q999 from the catalogue, so this cause is surely unknown. This message
        // begins with a blank, and the beep follows it instead of coming before.
        QTest::addRow("44 principal unknown") << QStringList{"txt31=Q999"} << nada << 44
                                              << " La Causa Q999 no existe en la lista detallada, verifique por favor....."
                                              << true << "txt31";
        // Age 4 in the complete sheet's unit requires an answer in txt20, which the pass row "IRA
        // answered" supplies.
        QTest::addRow("45 IRA") << QStringList{"txt8=4"} << nada << 45
                                << "No ha contestado ¿IRA Sintomática o uso Antibiótico? , verifique por favor...." << true
                                << "txt20";
        // With principal and listed condition A090 at age 4, the plan in txt21 becomes required,
        // and once a plan is given the number of sachets in txt30 is required as well.
        QTest::addRow("46 plan") << QStringList{"txt8=4", "txt31=A090", "afec=A090"} << nada << 46 << "No ha capturado el Plan" + verifique
                                 << true << "txt21";
        QTest::addRow("46 sachets") << QStringList{"txt8=4", "txt31=A090", "afec=A090", "txt21=A"} << nada << 46
                                    << "No ha capturado el Número de Sobres" + verifique << true << "txt30";
        const QString laparotomia =
            QStringLiteral("Los procedimientos médicos del grupo 541 (Laparotomías) no se puede combinar con ");
        // A procedure in group 541 cannot share a sheet with 5121 or 5122, nor with 6839 or 6849.
        // The order of the procedures in the list does not matter, and an unrelated 4709 does not
        // hide the conflict.
        QTest::addRow("47 5411 with 5122") << QStringList{"proc=5411,5122"} << nada << 47
                                           << laparotomia + "los procedimientos  5121 ó 5122, verifique por favor...."
                                           << true << "txt17";
        QTest::addRow("47 5411 with 4709 and 6839") << QStringList{"proc=4709,5411,6839"} << nada << 47
                                                    << laparotomia + "el procedimiento médico 6839" + verifique << true
                                                    << "txt17";
        QTest::addRow("47 5419 with 6849") << QStringList{"proc=6849,5419"} << nada << 47
                                           << laparotomia + "el procedimiento médico 6849" + verifique << true << "txt17";
        // 6971 conflicts with 6632, while the pass row "6632 alone" is accepted.
        QTest::addRow("48 6971 with 6632")
            << QStringList{"proc=6971,6632"} << nada << 48
            << "El procedimiento médico 697X (Inserción de dispositivo intrauterino) no se puede combinar con los "
               "procedimientos médicos 6632 y 6639 (OTB's), verifique por favor...."
            << true << "txt17";
        // Z301 and Z302 conflict whether Z301 is the principal cause and Z302 is listed, or both
        // are only listed. Z301 as both principal and listed is accepted.
        QTest::addRow("49 Z301 principal, Z302 listed")
            << QStringList{"txt31=Z301", "afec=Z302"} << nada << 49
            << "La afección Z301 y la afección Z302 no se pueden capturar en un mismo registro, verifique por favor...."
            << true << "txt22";
        QTest::addRow("49 both listed")
            << QStringList{"afec=J069,Z301,Z302"} << nada << 49
            << "La afección Z301 y la afección Z302 no se pueden capturar en un mismo registro, verifique por favor...."
            << true << "txt22";
        // A stored sheet being modified: the header cannot take the focus.
        QTest::addRow("17 folio missing while modifying") << QStringList{"alta=0", "txt6="} << nada << 17
                                                          << "No ha capturado el Folio, verifique por favor....." << true
                                                          << "";
        // A modified sheet still has its discharge date checked against today, but the refusal
        // leaves no focus box.
        QTest::addRow("9 tomorrow while modifying") << QStringList{"alta=0", "hoy=09/03/2004", "msk0=01/03/2004"} << nada << 9
                                                    << "La Fecha de ALTA no puede ser mayor a la Fecha Actual, verifique por favor...."
                                                    << false << "";
    }
    // Each row builds a fresh fixture and prompter, so stored sheets and answers never carry over
    // between rows.
    void refusal()
    {
        QFETCH(QStringList, cambios);
        QFETCH(QList<bool>, respuestas);
        QFETCH(int, paso);
        QFETCH(QString, mensaje);
        QFETCH(bool, beep);
        QFETCH(QString, foco);

        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        test::quitaCausa(fx.db(), QStringLiteral("Q999"));
        Caso c = aplica(cambios, fx);
        // The sheet frame is closed before the call, so the check at the end can prove that the
        // call itself opened it for steps 21 and later.
        c.hoja.fraDatos[1] = false;
        ui::ScriptedPrompter p;
        for (bool r : respuestas)
            p.responde(r);

        // The reference day is passed in explicitly, which keeps the date rows independent of the
        // real clock.
        const capture::Verificacion v = capture::ChecaDatos_Velmorias(c.hoja, fx.estado(), p, c.hoy);
        QVERIFY(v.rechazada);
        QCOMPARE(v.paso, paso);
        QCOMPARE(p.ultimoTexto(), mensaje);
        // The returned message is either empty or the same text that was last shown.
        QVERIFY(v.mensaje.isEmpty() || v.mensaje == mensaje);
        QCOMPARE(v.beep, beep);
        QCOMPARE(nombreCaja(v.foco), foco);
        QCOMPARE(p.respuestasPendientes(), 0);
        QCOMPARE(p.preguntasSinRespuesta(), 0);

        // The beep sounds just before the message (after it when the cause
        // check spoke for itself), and never when the step has none.
        const auto& e = p.entradas();
        // The beep order is checked against the prompter's full log of entries. For step 44 the
        // beep is the last entry; otherwise a beeping row must have the beep right before the last
        // message, and a silent row must not.
        const int ultimo = int(e.size()) - 1;
        if (paso == 44) {
            QCOMPARE(e[ultimo].tipo, Tipo::Beep);
        } else if (beep) {
            QVERIFY(ultimo >= 1);
            QCOMPARE(e[ultimo - 1].tipo, Tipo::Beep);
        } else {
            QVERIFY(ultimo == 0 || e[ultimo - 1].tipo != Tipo::Beep);
        }
        // Only step 25 uses the shorter title.
        const QString titulo = paso == 25 ? QStringLiteral("VELMORIAS") : QStringLiteral("Hoja de Velmorias");
        QCOMPARE(p.mensajes().last().titulo, titulo);
        // The CURP texts and the affiliation question carry no picture; the
        // other messages the information icon, the other questions the question icon.
        const bool sinIcono = paso == 24 || paso == 25 || (paso == 36 && p.mensajes().last().tipo == Tipo::Pregunta);
        // Error-type messages get the critical icon; this only matters here for error refusals.
        const ui::Prompter::Icono icono = sinIcono ? ui::Prompter::Icono::Ninguno
                                          : p.mensajes().last().tipo == Tipo::Pregunta ? ui::Prompter::Icono::Pregunta
                                          : p.mensajes().last().tipo == Tipo::Error    ? ui::Prompter::Icono::Critico
                                                                                       : ui::Prompter::Icono::Informacion;
        QCOMPARE(p.mensajes().last().icono, icono);
        // Sheet-frame refusals open the frame before the focus goes there.
        if (paso >= 21)
            QVERIFY(c.hoja.fraDatos[1]);
    }

    // Each pass row lists the changes plus any answers that the expected questions consume.
    void pass_data()
    {
        QTest::addColumn<QStringList>("cambios");
        QTest::addColumn<QList<bool>>("respuestas");
        const QList<bool> nada;
        QTest::addRow("complete sheet") << QStringList() << nada;
        QTest::addRow("discharge 26/12/2003") << QStringList{"msk0=26/12/2003", "msk2=26/12/2003"} << nada;
        QTest::addRow("discharge 25/12/2004") << QStringList{"msk0=25/12/2004", "msk2=25/12/2004"} << nada;
        QTest::addRow("discharge today") << QStringList{"hoy=10/03/2004"} << nada;
        QTest::addRow("modifying outside the year")
            << QStringList{"alta=0", "msk0=26/12/2004", "msk2=26/12/2004"} << nada;
        QTest::addRow("modifying a stored key") << QStringList{"alta=0", "dup"} << nada;
        QTest::addRow("10:30 to 10:31") << QStringList{"txt24=10", "txt25=30", "txt26=10", "txt27=31"} << nada;
        QTest::addRow("10:30 to 11:05") << QStringList{"txt24=10", "txt25=30", "txt26=11", "txt27=05"} << nada;
        // Admission falls one day before discharge, so a discharge clock earlier than the
        // admission clock is not refused at step 14. A question is asked instead, and the Yes
        // answer lets the sheet pass.
        QTest::addRow("next day, earlier clock") << QStringList{"msk0=09/03/2004", "txt24=10", "txt26=09"}
                                                 << QList<bool>{true};
        // An admission two days before discharge asks a question, and even a No answer passes.
        QTest::addRow("long stay answered No") << QStringList{"msk0=08/03/2004"} << QList<bool>{false};
        QTest::addRow("CURP empty, Yes") << QStringList{"txt15="} << QList<bool>{true};
        QTest::addRow("99 years asks nothing") << QStringList{"txt8=99"} << nada;
        // The two answers are consumed in order: first the unknown-age question, then the
        // unknown-sex question.
        QTest::addRow("unknown age and sex, Yes") << QStringList{"txt8=5", "txt10=9", "txt62=9"} << QList<bool>{true, true};
        QTest::addRow("reason 4, 18 years") << QStringList{"txt14=4", "txt8=18"} << nada;
        QTest::addRow("reason 4, 11 months") << QStringList{"txt14=4", "txt8=11", "txt10=2", "txt31=R509", "afec=R509"} << nada;
        // Kind 3 lifts the requirement for a reason and a bed type.
        QTest::addRow("kind 3 without reason or bed") << QStringList{"txt3=3", "txt14=", "txt29="} << nada;
        QTest::addRow("destination 5, MP 1") << QStringList{"txt23=5", "txt1=1"} << nada;
        QTest::addRow("destination 5, certificate 999999999") << QStringList{"txt23=5", "txt1=2", "txt12=999999999"} << nada;
        QTest::addRow("certificate stored on this sheet")
            << QStringList{"alta=0", "txt6=00000012", "txt23=5", "txt1=2", "txt12=041234567",
                           "cert:36HG0000011,00000012,2004-03-10,041234567"}
            << nada;
        QTest::addRow("I46 principal at saving") << QStringList{"txt31=I460", "afec=I460"} << nada;
        QTest::addRow("IRA answered") << QStringList{"txt8=4", "txt20=1"} << nada;
        QTest::addRow("6632 alone") << QStringList{"proc=6632"} << nada;
        QTest::addRow("5411 alone") << QStringList{"proc=5411,8904"} << nada;
        QTest::addRow("Z301 principal and listed") << QStringList{"txt31=Z301", "afec=Z301,J069"} << nada;
        QTest::addRow("affiliation, No") << QStringList{"txt11=8", "txt28=12345", "txt13="} << QList<bool>{false};
    }
    // Passing means no refusal, no focus and step 0. Every message shown must be a question, so no
    // information or error box may appear along the way.
    void pass()
    {
        QFETCH(QStringList, cambios);
        QFETCH(QList<bool>, respuestas);
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        Caso c = aplica(cambios, fx);
        ui::ScriptedPrompter p;
        for (bool r : respuestas)
            p.responde(r);

        const capture::Verificacion v = capture::ChecaDatos_Velmorias(c.hoja, fx.estado(), p, c.hoy);
        // Logs the refusing step and all texts shown before the assertion fails, to help diagnose
        // the failure.
        if (v.rechazada)
            qWarning() << "paso" << v.paso << p.textos();
        QVERIFY(!v.rechazada);
        QCOMPARE(v.paso, 0);
        QVERIFY(!v.foco);
        QCOMPARE(p.respuestasPendientes(), 0);
        QCOMPARE(p.preguntasSinRespuesta(), 0);
        for (const auto& e : p.mensajes())
            QCOMPARE(e.tipo, Tipo::Pregunta);
    }

    // Checks the values the call writes back into a passing sheet: normalised unit key and unit
    // label, two-digit hour and minute boxes, derived txt19 and txt35, zero-padded folio, state
    // and municipality, and, after the No answer, a filled affiliation number and check digits.
    void passTidiesTheSheet()
    {
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        capture::Hoja h = test::hojaCompleta();
        h.txt(11) = QStringLiteral("8");
        h.txt(28) = QString();
        h.txt(23) = QStringLiteral("5");
        h.txt(1) = QStringLiteral("2");
        h.txt(12) = QStringLiteral("041234567");
        ui::ScriptedPrompter p;
        p.responde(false);  // no affiliation number

        const capture::Verificacion v = capture::ChecaDatos_Velmorias(h, fx.estado(), p, test::kHoyHoja);
        QVERIFY(!v.rechazada);
        QCOMPARE(h.txt(5), QStringLiteral("36HG0000011"));
        QCOMPARE(h.lblDatos.value(52), QStringLiteral("HOSPITAL GENERAL"));
        QCOMPARE(h.txt(24), QStringLiteral("07"));
        QCOMPARE(h.txt(25), QStringLiteral("05"));
        QCOMPARE(h.txt(26), QStringLiteral("09"));
        QCOMPARE(h.txt(27), QStringLiteral("30"));
        QCOMPARE(h.txt(19), QStringLiteral("2.417"));
        QCOMPARE(h.txt(35), QStringLiteral("3 MARZO"));
        QCOMPARE(h.txt(6), QStringLiteral("00000012"));
        QCOMPARE(h.txt(2), QStringLiteral("09"));
        QCOMPARE(h.txt(4), QStringLiteral("015"));
        QCOMPARE(h.txt(28), QStringLiteral("9999999999"));
        QCOMPARE(h.txt(13), QStringLiteral("99"));
        QCOMPARE(h.txt(12), QStringLiteral("041234567"));
    }

    // What a call leaves in the sheet stays when a later step refuses it.
    void tidyingStaysAfterALaterRefusal()
    {
        // Both sheets come from the same fixture, with no stored sheets between the calls.
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        capture::Hoja h = test::hojaCompleta();
        h.txt(8) = QStringLiteral("99");
        h.txt(10) = QStringLiteral("2");
        ui::ScriptedPrompter p;
        p.responde(false);
        const capture::Verificacion v = capture::ChecaDatos_Velmorias(h, fx.estado(), p, test::kHoyHoja);
        QCOMPARE(v.paso, 29);
        // The No answer at step 29 empties the age and its unit, while the folio and txt35 tidied
        // by earlier steps keep their new values even though the call refuses.
        QVERIFY(h.txt(8).isEmpty());
        QVERIFY(h.txt(10).isEmpty());
        QCOMPARE(h.txt(6), QStringLiteral("00000012"));
        QCOMPARE(h.txt(35), QStringLiteral("3 MARZO"));

        capture::Hoja s = test::hojaCompleta();
        s.txt(62) = QStringLiteral("9");
        // Clearing the prompter drops the first call's log and answers, so the second call starts
        // with exactly one queued No.
        p.limpia();
        p.responde(false);
        QCOMPARE(capture::ChecaDatos_Velmorias(s, fx.estado(), p, test::kHoyHoja).paso, 31);
        QVERIFY(s.txt(62).isEmpty());
    }

    void errorsRefuseWithAMessage_data()
    {
        // Each row breaks one table or the year that a step reads, and names the step that should
        // turn the failure into a refusal.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<int>("paso");
        QTest::addRow("unit catalogue unreadable") << "DROP TABLE CATNOVEK" << "2004" << 2;
        QTest::addRow("year no number") << "" << "año" << 8;
        QTest::addRow("sheet table unreadable") << "ALTER TABLE VELMORIAS RENAME TO OTRA" << "2004" << 20;
        QTest::addRow("state catalogue unreadable") << "DROP TABLE CATESTADOS" << "2004" << 33;
        QTest::addRow("municipality catalogue unreadable") << "DROP TABLE CATMPO" << "2004" << 34;
    }
    void errorsRefuseWithAMessage()
    {
        QFETCH(QString, sql);
        QFETCH(QString, ano);
        QFETCH(int, paso);
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        // The empty statement in the year row leaves the database intact, so only the non-numeric
        // year can fail.
        if (!sql.isEmpty())
            fx.db().exec(sql);
        fx.estado().AnoActual = ano;
        capture::Hoja h = test::hojaCompleta();
        ui::ScriptedPrompter p;

        const capture::Verificacion v = capture::ChecaDatos_Velmorias(h, fx.estado(), p, test::kHoyHoja);
        QVERIFY(v.rechazada);
        QCOMPARE(v.paso, paso);
        // An error refusal sets no focus, shows an error message with the sheet title, and returns
        // text starting with the shared error prefix.
        QVERIFY(!v.foco);
        QCOMPARE(p.mensajes().last().tipo, Tipo::Error);
        QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Hoja de Velmorias"));
        QVERIFY(v.mensaje.startsWith(QStringLiteral("Ocurrió un error al validar la hoja")));
    }

    void principalLookupFailureRefuses()
    {
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        // Without the cause catalogue, the principal-cause lookup fails at step 44 and shows an
        // error instead of the not-in-list text.
        fx.db().exec(QStringLiteral("DROP TABLE CATCIE10"));
        capture::Hoja h = test::hojaCompleta();
        ui::ScriptedPrompter p;
        const capture::Verificacion v = capture::ChecaDatos_Velmorias(h, fx.estado(), p, test::kHoyHoja);
        QCOMPARE(v.paso, 44);
        QCOMPARE(p.mensajes().last().tipo, Tipo::Error);
    }

    void rulesObjectUsesItsClock()
    {
        test::Fixture fx;
        test::ponCatalogosHoja(fx.db());
        capture::Hoja h = test::hojaCompleta();
        ui::ScriptedPrompter p;
        // The rules object takes its today from a replaceable clock instead of a date argument.
        capture::ReglasHoja reglas(fx.estado(), p);
        // A clock one day before the complete sheet's discharge date refuses at step 9, and moving
        // the clock to that date lets the same sheet pass.
        reglas.setReloj([] { return QDate(2004, 3, 9); });
        QCOMPARE(reglas.ChecaDatos_Velmorias(h).paso, 9);
        reglas.setReloj([] { return QDate(2004, 3, 10); });
        QVERIFY(!reglas.ChecaDatos_Velmorias(h).rechazada);
    }

    void listsReadFromWorkTables()
    {
        test::Fixture fx;
        db::Database& db = fx.db();
        // The work tables are created empty with the column names that leeListasTrabajo reads.
        db.createWorkTable(QStringLiteral("TMPGRIDAFEC"), QStringLiteral("NUMAFEC INTEGER, AFECCION TEXT"));
        db.createWorkTable(QStringLiteral("TMPGRIDPROCED"), QStringLiteral("NUMPROMED INTEGER, PROCEDIMIENTO TEXT"));
        db.createWorkTable(QStringLiteral("TMPGRIDMEDIC"), QStringLiteral("MEDICAMENTO TEXT"));
        db.createWorkTable(QStringLiteral("TMPGRIDMEDICO"), QStringLiteral("NOVEK TEXT, CEDULA TEXT"));
        db.exec(QStringLiteral("INSERT INTO TMPGRIDAFEC VALUES (2, 'R509'), (1, 'J069')"));
        db.exec(QStringLiteral("INSERT INTO TMPGRIDPROCED VALUES (1, '8904'), (2, '8904')"));
        db.exec(QStringLiteral("INSERT INTO TMPGRIDMEDIC VALUES ('00101')"));
        db.exec(QStringLiteral("INSERT INTO TMPGRIDMEDICO VALUES ('36HG0000011', '000000001234567')"));
        capture::Hoja h;
        // The lists are read from the work tables into the sheet. The assertions expect rows in
        // insertion order rather than sorted by NUMAFEC, and a repeated procedure kept twice.
        capture::leeListasTrabajo(db, h);
        QCOMPARE(h.afecciones.size(), size_t(2));
        QCOMPARE(h.afecciones[0].AFECCION, QStringLiteral("R509"));
        QCOMPARE(h.afecciones[1].NUMAFEC, 1);
        QCOMPARE(h.procedimientos.size(), size_t(2));
        QCOMPARE(h.medicamentos, QStringList{"00101"});
        QCOMPARE(h.medicos.size(), size_t(1));
        QCOMPARE(h.medicos[0].CEDULA, QStringLiteral("000000001234567"));

        db.dropWorkTable(QStringLiteral("TMPGRIDMEDIC"));
        // With one work table missing, reading throws DbError instead of returning partial lists.
        QVERIFY_THROWS_EXCEPTION(db::DbError, capture::leeListasTrabajo(db, h));
    }
};

// Runs the tests with a non-GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TstChecaDatos)
#include "tst_checa_datos.moc"
