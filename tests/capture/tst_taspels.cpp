// Cause and procedure checks, catalogue descriptions and the statistical month.
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/hoja.h"
#include "capture/reglas_hoja.h"
#include "capture/taspels.h"
#include "ui/prompter.h"

#include <QtTest>

using namespace vel;
using capture::VeredictoCIE10;
using capture::VeredictoCIE9MC;

// A fresh fixture is built before and dropped after every test, because several tests drop tables
// or rewrite catalogue rows.
class TstTaspels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }
    void init() { fx_ = std::make_unique<test::Fixture>(); }
    void cleanup() { fx_.reset(); }

    // Verdicts as numbers: 0 acceptable, 1 sex, 2 age, 3 eradicated, 5 not principal and 9
    // withdrawn, as the named values in validaCIE10WithoutPatient confirm. Limits are a
    // three-digit amount and a unit letter: "005A" is five years, "028D" 28 days and "023H" 23
    // hours.
    void validaCIE10_data()
    {
        QTest::addColumn<QString>("lsex");
        QTest::addColumn<QString>("linf");
        QTest::addColumn<QString>("lsup");
        // Columns describe the catalogue row; the patient is given as sex, age unit (0 hours, 1
        // days, 2 months, 3 years, 9 unknown) and age.
        QTest::addColumn<QString>("marcas");  // N no_aph, E errad, B withdrawn
        QTest::addColumn<int>("sexo");
        QTest::addColumn<int>("unidad");
        QTest::addColumn<int>("edad");
        QTest::addColumn<int>("veredicto");

        QTest::addRow("no limits") << "" << "" << "" << "" << 1 << 3 << 30 << 0;
        QTest::addRow("male only, female") << "1" << "" << "" << "" << 2 << 3 << 30 << 1;
        QTest::addRow("female only, male") << "2" << "" << "" << "" << 1 << 3 << 30 << 1;
        // Sex 9 passes either single-sex restriction.
        QTest::addRow("female only, sex 9") << "2" << "" << "" << "" << 9 << 3 << 30 << 0;
        QTest::addRow("male only, sex 9") << "1" << "" << "" << "" << 9 << 3 << 30 << 0;
        QTest::addRow("lower 005A, 4 years") << "" << "005A" << "" << "" << 1 << 3 << 4 << 2;
        QTest::addRow("lower 005A, 5 years") << "" << "005A" << "" << "" << 1 << 3 << 5 << 0;
        // 30 months is below a lower limit of five years, so it is refused for age.
        QTest::addRow("lower 005A, 30 months") << "" << "005A" << "" << "" << 1 << 2 << 30 << 2;
        QTest::addRow("lower 028D, 1 month") << "" << "028D" << "" << "" << 1 << 2 << 1 << 0;
        // Unit 9 passes a lower limit but fails an upper one.
        QTest::addRow("lower 005A, unit 9") << "" << "005A" << "" << "" << 1 << 9 << 999 << 0;
        QTest::addRow("upper 004A, 5 years") << "" << "" << "004A" << "" << 1 << 3 << 5 << 2;
        QTest::addRow("upper 004A, 4 years") << "" << "" << "004A" << "" << 1 << 3 << 4 << 0;
        QTest::addRow("upper 004A, 11 months") << "" << "" << "004A" << "" << 1 << 2 << 11 << 0;
        QTest::addRow("upper 004A, unit 9") << "" << "" << "004A" << "" << 1 << 9 << 999 << 2;
        QTest::addRow("upper 023H, 2 days") << "" << "" << "023H" << "" << 1 << 1 << 2 << 2;
        // 999 years is over a 120-year upper limit, while "999A" lets it pass.
        QTest::addRow("upper 120A, 999 years") << "" << "" << "120A" << "" << 1 << 3 << 999 << 2;
        QTest::addRow("upper 999A, 999 years") << "" << "" << "999A" << "" << 1 << 3 << 999 << 0;
        // Limits are trimmed before use; a lower-case unit letter is not read as a limit.
        QTest::addRow("limits with blanks") << "" << " 005A " << " 010A " << "" << 1 << 3 << 11 << 2;
        QTest::addRow("lower-case unit letter is no limit") << "" << "005a" << "" << "" << 1 << 3 << 1 << 0;
        QTest::addRow("not principal") << "" << "" << "" << "N" << 1 << 3 << 30 << 5;
        QTest::addRow("eradicated") << "" << "" << "" << "E" << 1 << 3 << 30 << 3;
        // Not principal outranks eradicated when both are marked.
        QTest::addRow("not principal and eradicated") << "" << "" << "" << "NE" << 1 << 3 << 30 << 5;
        QTest::addRow("withdrawn") << "" << "" << "" << "B" << 1 << 3 << 30 << 9;
        // The order of checks is withdrawn, then sex, then age, then not principal.
        QTest::addRow("withdrawn before sex") << "1" << "" << "" << "B" << 2 << 3 << 30 << 9;
        QTest::addRow("sex before age") << "1" << "005A" << "" << "" << 2 << 3 << 1 << 1;
        QTest::addRow("age before not principal") << "" << "005A" << "" << "N" << 1 << 3 << 1 << 2;
    }
    void validaCIE10()
    {
        QFETCH(QString, lsex);
        QFETCH(QString, linf);
        QFETCH(QString, lsup);
        QFETCH(QString, marcas);
        QFETCH(int, sexo);
        QFETCH(int, unidad);
        QFETCH(int, edad);
        QFETCH(int, veredicto);
        // Marks become catalogue flags: N puts "T" in the fifth field, E puts "t" in the sixth and
        // B puts "B" in the seventh.
        test::ponCausa(db(), {QStringLiteral("T001"), lsex, linf, lsup, marcas.contains('N') ? "T" : "",
                              marcas.contains('E') ? "t" : "", marcas.contains('B') ? "B" : ""});
        QCOMPARE(int(capture::ValidaCIE10(db(), QStringLiteral("T001"), sexo, unidad, edad)), veredicto);
    }

    // The overload taking a patient of optional values skips any rule whose patient value is
    // missing.
    void validaCIE10WithoutPatient()
    {
        test::ponCausa(db(), {QStringLiteral("T001"), QStringLiteral("1"), QStringLiteral("005A"), QStringLiteral("010A")});
        test::ponCausa(db(), {QStringLiteral("T002"), {}, {}, {}, {}, {}, QStringLiteral("B")});
        test::ponCausa(db(), {QStringLiteral("T003"), {}, {}, {}, QStringLiteral("T")});
        test::quitaCausa(db(), QStringLiteral("T009"));
        // Only the sex and age rules wait for the patient's boxes.
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("T001"), {}), VeredictoCIE10::Aceptable);
        // Sex 2 is enough to trip the male-only rule; unit and age are absent.
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("T001"), {2, {}, {}}), VeredictoCIE10::Sexo);
        // With the age missing, the five-year lower limit is not applied.
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("T001"), {1, 3, {}}), VeredictoCIE10::Aceptable);
        // 11 years is over the ten-year upper limit even though sex is missing.
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("T001"), {{}, 3, 11}), VeredictoCIE10::Edad);
        // Withdrawn, not principal and missing codes are decided with no patient at all.
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("T002"), {}), VeredictoCIE10::Baja);
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("T003"), {}), VeredictoCIE10::NoPrincipal);
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("T009"), {}), VeredictoCIE10::Inexistente);
        // Codes are looked up trimmed and without regard to case.
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral(" t003 "), {}), VeredictoCIE10::NoPrincipal);
    }

    // A catalogue that cannot be read gives Fallo, never Aceptable.
    void validaCIE10FailedLookupNeverPasses()
    {
        db().exec(QStringLiteral("DROP TABLE CATCIE10"));
        QCOMPARE(capture::ValidaCIE10(db(), QStringLiteral("J069"), 1, 3, 30), VeredictoCIE10::Fallo);
    }

    // Columns are QVariant so a default-constructed value stands for an empty catalogue field.
    // Verdicts seen: 0 acceptable, 1 sex, 2 age unit below the lower limit's unit, 3 under the
    // lower limit, 4 unit unsuitable for the upper limit and 5 over it.
    void validaCIE9MC_data()
    {
        QTest::addColumn<QVariant>("sexoProc");
        QTest::addColumn<QVariant>("cveEdi");
        QTest::addColumn<QVariant>("edadI");
        QTest::addColumn<QVariant>("cveEdf");
        QTest::addColumn<QVariant>("edadF");
        QTest::addColumn<int>("sexo");
        QTest::addColumn<int>("unidad");
        QTest::addColumn<int>("edad");
        QTest::addColumn<int>("veredicto");
        const QVariant nulo;
        QTest::addRow("no restriction") << nulo << nulo << nulo << nulo << nulo << 9 << 9 << 999 << 0;
        // SEXO "0" or blank is no restriction; "F" is not a number and refuses every sex.
        QTest::addRow("SEXO 0, sex 9") << QVariant("0") << nulo << nulo << nulo << nulo << 9 << 3 << 30 << 0;
        QTest::addRow("SEXO blank") << QVariant(" ") << nulo << nulo << nulo << nulo << 1 << 3 << 30 << 0;
        QTest::addRow("female only, female") << QVariant("2") << nulo << nulo << nulo << nulo << 2 << 3 << 30 << 0;
        QTest::addRow("female only, male") << QVariant("2") << nulo << nulo << nulo << nulo << 1 << 3 << 30 << 1;
        // Unlike the cause rules, sex 9 fails a female-only procedure.
        QTest::addRow("female only, sex 9") << QVariant("2") << nulo << nulo << nulo << nulo << 9 << 3 << 30 << 1;
        QTest::addRow("SEXO no number") << QVariant("F") << nulo << nulo << nulo << nulo << 2 << 3 << 30 << 1;
        // 30 months against a lower limit in years is refused on the unit, not on the amount.
        QTest::addRow("from 15 years, 30 months") << nulo << QVariant("3") << QVariant(15) << nulo << nulo << 1 << 2 << 30 << 2;
        QTest::addRow("from 15 years, 14 years") << nulo << QVariant("3") << QVariant(15) << nulo << nulo << 1 << 3 << 14 << 3;
        QTest::addRow("from 15 years, 15 years") << nulo << QVariant("3") << QVariant(15) << nulo << nulo << 1 << 3 << 15 << 0;
        QTest::addRow("from 15 years, unit 9") << nulo << QVariant("3") << QVariant(15) << nulo << nulo << 1 << 9 << 999 << 0;
        // A blank lower unit means no lower limit, even with an amount present.
        QTest::addRow("blank lower unit") << nulo << QVariant(" ") << QVariant(15) << nulo << nulo << 1 << 0 << 1 << 0;
        QTest::addRow("up to 60 years, unit 9") << nulo << nulo << nulo << QVariant("3") << QVariant(60) << 1 << 9 << 999 << 4;
        QTest::addRow("up to 60 years, 61") << nulo << nulo << nulo << QVariant("3") << QVariant(60) << 1 << 3 << 61 << 5;
        QTest::addRow("up to 60 years, 60") << nulo << nulo << nulo << QVariant("3") << QVariant(60) << 1 << 3 << 60 << 0;
        // One month fails an upper limit in days, while 3 hours passes it.
        QTest::addRow("up to 28 days, 1 month") << nulo << nulo << nulo << QVariant("1") << QVariant(28) << 1 << 2 << 1 << 4;
        QTest::addRow("up to 28 days, 3 hours") << nulo << nulo << nulo << QVariant("1") << QVariant(28) << 1 << 0 << 3 << 0;
        QTest::addRow("sex before age") << QVariant("2") << QVariant("3") << QVariant(15) << nulo << nulo << 1 << 3 << 1 << 1;
    }
    // Writes one procedure row and compares the verdict as a number.
    void validaCIE9MC()
    {
        QFETCH(QVariant, sexoProc);
        QFETCH(QVariant, cveEdi);
        QFETCH(QVariant, edadI);
        QFETCH(QVariant, cveEdf);
        QFETCH(QVariant, edadF);
        QFETCH(int, sexo);
        QFETCH(int, unidad);
        QFETCH(int, edad);
        QFETCH(int, veredicto);
        test::ponProcedimiento(db(), {QStringLiteral("9990"), sexoProc, cveEdi, edadI, cveEdf, edadF});
        QCOMPARE(int(capture::ValidaCIE9MC(db(), QStringLiteral("9990"), sexo, unidad, edad)), veredicto);
    }

    // A missing row gives Inexistente, while a failed query gives Fallo.
    void validaCIE9MCMissing()
    {
        test::quitaProcedimiento(db(), QStringLiteral("9991"));
        QCOMPARE(capture::ValidaCIE9MC(db(), QStringLiteral("9991"), 1, 3, 30), VeredictoCIE9MC::Inexistente);
        db().exec(QStringLiteral("DROP TABLE CATCIE9MC"));
        QCOMPARE(capture::ValidaCIE9MC(db(), QStringLiteral("9991"), 1, 3, 30), VeredictoCIE9MC::Fallo);
    }

    // catalogo is "lsex|linf|lsup|marks", or empty to remove the cause. Boxes seen: 31 is the
    // principal condition, 22 a list entry and 28 the check at saving, as the row names say.
    void validaCausa_data()
    {
        QTest::addColumn<QString>("causa");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QString>("edad");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("catalogo");  // "" absent; else lsex|linf|lsup|marks
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QStringList>("textos");

        // The refusal texts are compared whole, including leading blanks.
        const QString principal = QStringLiteral("No se acepta la Causa T001 como afección principal, verifique por favor.....");
        const QString erradicada = QStringLiteral("Se trata de una Causa erradicada,\n¿Desea continuar?");
        const QString cuatro = QStringLiteral("La Causa debe ser de 4 dígitos, verifique por favor.....");
        const QString inexistente = QStringLiteral(" La Causa T001 no existe en la lista detallada, verifique por favor.....");
        const QString baja = QStringLiteral(" La Causa T001 es una categoría dada de baja, verifique por favor.....");
        const QString sexo = QStringLiteral("La Causa T001 no es valida para el sexo del paciente, verifique por favor.....");
        const QString edad = QStringLiteral("La Causa T001 no es valida para la edad, verifique por favor.....");
        const QList<bool> nada;

        QTest::addRow("acceptable") << "T001" << 31 << "1" << "30" << "3" << "|||" << nada << true << QStringList();
        // Fewer than four characters, an empty code included, get the four-digit message.
        QTest::addRow("short code") << "J06" << 22 << "1" << "30" << "3" << "|||" << nada << false << QStringList{cuatro};
        QTest::addRow("empty at saving") << "" << 28 << "1" << "30" << "3" << "|||" << nada << false << QStringList{cuatro};
        // Codes starting with V, W, X or Y are refused in any box.
        QTest::addRow("V code") << "V011" << 22 << "1" << "30" << "3" << "|||" << nada << false
                                << QStringList{"La Causa no puede iniciar con V, W, X, Y; verifique por favor....."};
        QTest::addRow("Y code") << "Y000" << 28 << "1" << "30" << "3" << "|||" << nada << false
                                << QStringList{"La Causa no puede iniciar con V, W, X, Y; verifique por favor....."};
        // I46 is refused only in the principal box 31.
        QTest::addRow("I46 in principal box") << "I460" << 31 << "1" << "30" << "3" << "|||" << nada << false
                                              << QStringList{"La Afección Principal no pueden ser I46; verifique por favor....."};
        QTest::addRow("I46 at saving") << "I460" << 28 << "1" << "30" << "3" << "|||" << nada << true << QStringList();
        QTest::addRow("I46 in the list") << "I460" << 22 << "1" << "30" << "3" << "|||" << nada << true << QStringList();
        // A missing code is refused even when no patient box is typed.
        QTest::addRow("missing") << "T001" << 22 << "1" << "30" << "3" << "" << nada << false << QStringList{inexistente};
        QTest::addRow("missing, patient not typed") << "T001" << 31 << "" << "" << "" << "" << nada << false
                                                    << QStringList{inexistente};
        QTest::addRow("withdrawn, age not typed") << "T001" << 31 << "1" << "" << "" << "|||B" << nada << false
                                                  << QStringList{baja};
        QTest::addRow("male only, sex 2") << "T001" << 22 << "2" << "30" << "3" << "1|||" << nada << false << QStringList{sexo};
        QTest::addRow("male only, sex not typed") << "T001" << 22 << "" << "30" << "3" << "1|||" << nada << true << QStringList();
        // Five-year lower limit and age 4 in years: refused for age.
        QTest::addRow("from 5 years, 4 years") << "T001" << 22 << "1" << "4" << "3" << "|005A||" << nada << false
                                               << QStringList{edad};
        QTest::addRow("from 5 years, unit not typed") << "T001" << 22 << "1" << "4" << "" << "|005A||" << nada << true
                                                      << QStringList();
        QTest::addRow("age limit, unit 9") << "T001" << 28 << "1" << "999" << "9" << "||004A|" << nada << false
                                           << QStringList{edad};
        // Not principal is refused in boxes 31 and 28 but accepted as a list entry in box 22.
        QTest::addRow("not principal, box 31") << "T001" << 31 << "1" << "30" << "3" << "|||N" << nada << false
                                               << QStringList{principal};
        QTest::addRow("not principal, at saving") << "T001" << 28 << "1" << "30" << "3" << "|||N" << nada << false
                                                  << QStringList{principal};
        QTest::addRow("not principal, list entry") << "T001" << 22 << "1" << "30" << "3" << "|||N" << nada << true
                                                   << QStringList();
        // Until sex, age and unit all hold a number only the missing and
        // withdrawn codes are refused.
        QTest::addRow("not principal, patient not typed") << "T001" << 31 << "" << "" << "" << "|||N" << nada << true
                                                          << QStringList();
        QTest::addRow("not principal, age not typed") << "T001" << 31 << "1" << "" << "3" << "|||N" << nada << true
                                                      << QStringList();
        QTest::addRow("eradicated, sex not typed") << "T001" << 31 << "" << "30" << "3" << "|||E" << nada << true
                                                   << QStringList();
        QTest::addRow("female only, sex 1, age not typed") << "T001" << 22 << "1" << "" << "" << "2|||" << nada << true
                                                           << QStringList();
        QTest::addRow("from 5 years, sex not typed") << "T001" << 22 << "" << "4" << "3" << "|005A||" << nada << true
                                                     << QStringList();
        // "4A" does not read as a number, so the age rules are skipped and the code passes.
        QTest::addRow("age no number") << "T001" << 22 << "1" << "4A" << "3" << "|005A||" << nada << true
                                       << QStringList();
        QTest::addRow("not principal and eradicated, list") << "T001" << 22 << "1" << "30" << "3" << "|||NE" << nada << true
                                                            << QStringList();
        // An eradicated code asks whether to continue: Yes accepts and No refuses.
        QTest::addRow("eradicated, Yes") << "T001" << 31 << "1" << "30" << "3" << "|||E" << QList<bool>{true} << true
                                         << QStringList{erradicada};
        QTest::addRow("eradicated, No") << "T001" << 31 << "1" << "30" << "3" << "|||E" << QList<bool>{false} << false
                                        << QStringList{erradicada};
    }
    // Runs one validaCausa row against a sheet holding sex in box 62, age in box 8 and age unit in
    // box 10.
    void validaCausa()
    {
        QFETCH(QString, causa);
        QFETCH(int, indice);
        QFETCH(QString, sexo);
        QFETCH(QString, edad);
        QFETCH(QString, unidad);
        QFETCH(QString, catalogo);
        QFETCH(QList<bool>, respuestas);
        QFETCH(bool, acepta);
        QFETCH(QStringList, textos);

        if (catalogo.isEmpty()) {
            test::quitaCausa(db(), causa);
        } else {
            // Every non-empty catalogo has four fields; value(3) still gives an empty string if
            // the marks field were absent.
            const QStringList c = catalogo.split('|');
            const QString m = c.value(3);
            // Here eradicated is written as "T", where validaCIE10 writes "t"; both rows expect
            // the mark to be honoured.
            test::ponCausa(db(), {causa, c[0], c[1], c[2], m.contains('N') ? "T" : "", m.contains('E') ? "T" : "",
                                  m.contains('B') ? "B" : ""});
        }
        capture::Hoja h;
        h.txt(62) = sexo;
        h.txt(8) = edad;
        h.txt(10) = unidad;
        // Box 20 holds "1" so the checks below can show ValidaCausa leaves it alone.
        h.txt(20) = QStringLiteral("1");
        ui::ScriptedPrompter p;
        for (bool r : respuestas)
            p.responde(r);

        QCOMPARE(capture::ValidaCausa(db(), p, h, causa, indice), acepta);
        QCOMPARE(p.textos(), textos);
        QCOMPARE(p.beeps(), 0);  // the caller beeps
        QCOMPARE(p.respuestasPendientes(), 0);
        QCOMPARE(p.preguntasSinRespuesta(), 0);
        // Every message shown by ValidaCausa carries the sheet title.
        for (const auto& e : p.mensajes())
            QCOMPARE(e.titulo, QStringLiteral("Hoja de Velmorias"));
        // The under-five questions are left to ValidaIRAEDA.
        QVERIFY(h.habilitada(20));
        QCOMPARE(h.txt(20), QStringLiteral("1"));
    }

    // With the cause catalogue dropped, the code is refused with one error that names the code.
    void validaCausaFailedLookupRefuses()
    {
        db().exec(QStringLiteral("DROP TABLE CATCIE10"));
        capture::Hoja h;
        ui::ScriptedPrompter p;
        QVERIFY(!capture::ValidaCausa(db(), p, h, QStringLiteral("J069"), 31));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Error);
        QVERIFY(p.mensajes()[0].texto.contains(QStringLiteral("J069")));
    }

    // Descriptions come from the catalogues; an unknown key gives "CVE INEXISTENTE".
    void descripciones()
    {
        db().exec(QStringLiteral("INSERT OR REPLACE INTO CatSexo (IdSexo, DESCRIP) VALUES ('1', 'Masculino')"));
        db().exec(QStringLiteral("DELETE FROM CatSexo WHERE IdSexo = 'X'"));
        db().exec(QStringLiteral("INSERT OR REPLACE INTO CATDEREC (LLAVEDER, DESCRIP) VALUES ('G', 'Gratuidad')"));
        db().exec(QStringLiteral("DELETE FROM CATDEREC WHERE LLAVEDER = 'Q'"));
        test::ponCausa(db(), {QStringLiteral("J069"), {}, {}, {}, {}, {}, {}, QStringLiteral("Infección aguda")});
        test::quitaCausa(db(), QStringLiteral("J999"));
        ui::ScriptedPrompter p;
        capture::ReglasHoja r(fx_->estado(), p);

        QCOMPARE(r.DescSexo(QStringLiteral("1")).texto, QStringLiteral("Masculino"));
        QCOMPARE(r.DescSexo(QStringLiteral("X")).texto, QStringLiteral("CVE INEXISTENTE"));
        QCOMPARE(r.DescDerHab(QStringLiteral("G")).texto, QStringLiteral("Gratuidad"));
        QCOMPARE(r.DescDerHab(QStringLiteral("Q")).texto, QStringLiteral("CVE INEXISTENTE"));
        // Unknown sex and entitlement keys do not beep.
        QCOMPARE(p.beeps(), 0);

        // A blank cause gives an empty description without a beep.
        QCOMPARE(r.DescCausa(QStringLiteral("   ")).texto, QString());
        QCOMPARE(p.beeps(), 0);
        QCOMPARE(r.DescCausa(QStringLiteral("J069")).texto, QStringLiteral("Infección aguda"));
        QCOMPARE(p.beeps(), 0);
        QCOMPARE(r.DescCausa(QStringLiteral("J999")).texto, QStringLiteral("CVE INEXISTENTE"));
        // Only an unknown cause beeps, and it shows no message.
        QCOMPARE(p.beeps(), 1);
        QVERIFY(p.mensajes().isEmpty());
    }

    // The default fixture's statistical year is 2004: month m runs from the 26th of the month
    // before to the 25th of m, so 25/03/2004 is "3 MARZO" and 26/03/2004 "4 ABRIL". 26/12/2003
    // opens the year, while 25/12/2003, 26/12/2004 and anything in 2005 are "NO ESPECIFICADO".
    void mesEstadistico_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("texto");
        static const char* const nombres[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                              "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
        QTest::addRow("26/12/2003") << "26/12/2003" << "1 ENERO";
        QTest::addRow("25/12/2003") << "25/12/2003" << "NO ESPECIFICADO";
        for (int m = 1; m <= 12; ++m) {
            const QString mes = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            const QString esperado = QString::number(m) + ' ' + nombres[m - 1];
            QTest::addRow("25/%s/2004", qPrintable(mes)) << "25/" + mes + "/2004" << esperado;
            // The 26th of December falls into the next year, outside this one.
            const QString siguiente = m == 12 ? QStringLiteral("NO ESPECIFICADO")
                                              : QString::number(m + 1) + ' ' + nombres[m];
            QTest::addRow("26/%s/2004", qPrintable(mes)) << "26/" + mes + "/2004" << siguiente;
        }
        QTest::addRow("15/03/2005 next year") << "15/03/2005" << "NO ESPECIFICADO";
        QTest::addRow("01/01/2004") << "01/01/2004" << "1 ENERO";
    }
    void mesEstadistico()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, texto);
        ui::ScriptedPrompter p;
        capture::ReglasHoja r(fx_->estado(), p);
        capture::Hoja h;
        // The box is set through the rules object, which must not prompt.
        r.AsignaMesEstadistico(h, fecha);
        QCOMPARE(h.txt(35), texto);
        // numeroMesEstadistico reads back the leading number of the text, and 0 for "NO
        // ESPECIFICADO".
        QCOMPARE(capture::numeroMesEstadistico(h.txt(35)), texto.front().isDigit() ? texto.split(' ')[0].toInt() : 0);
        QVERIFY(p.entradas().isEmpty());
    }

    // An empty mask leaves the month box as it was, and the free function refuses a year text that
    // is not a number, also leaving the box unchanged.
    void mesEstadisticoLeavesBoxOnBadInput()
    {
        ui::ScriptedPrompter p;
        capture::ReglasHoja r(fx_->estado(), p);
        capture::Hoja h;
        h.txt(35) = QStringLiteral("2 FEBRERO");
        r.AsignaMesEstadistico(h, QStringLiteral("__/__/____"));
        QCOMPARE(h.txt(35), QStringLiteral("2 FEBRERO"));
        QVERIFY(!capture::AsignaMesEstadistico(h, QDate(2004, 3, 1), QStringLiteral("año")));
        QCOMPARE(h.txt(35), QStringLiteral("2 FEBRERO"));
    }

private:
    // Valid only between init and cleanup, while fx_ holds a fixture.
    db::Database& db() { return fx_->db(); }
    std::unique_ptr<test::Fixture> fx_;
};

QTEST_GUILESS_MAIN(TstTaspels)
#include "tst_taspels.moc"
