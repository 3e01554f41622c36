// Field checks of the sheet: age, procedure entry, under-five questions, CURP
// and death-certificate folio.
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/campos.h"
#include "capture/reglas_hoja.h"
#include "ui/prompter.h"

#include <QtTest>
#include <deque>

using namespace vel;
using capture::Caja;

namespace {

// The window's pick list, answering from a queue ("" cancels).
class SelectorGuionado : public capture::SelectorCatalogo {
public:
    // The queue is filled in list order, so each pick-list call takes the next scripted answer
    // from the front.
    explicit SelectorGuionado(const QStringList& elecciones) : elecciones_(elecciones.begin(), elecciones.end()) {}
    // Each call is recorded in llamadas before the queue is read, so cancelled calls are still
    // counted. An empty queue or an empty scripted answer both return nullopt, which the code
    // under test treats as the user cancelling the list.
    std::optional<QString> SeleccionaCatalogo(int iCampoSel) override
    {
        llamadas << iCampoSel;
        if (elecciones_.empty())
            return std::nullopt;
        const QString e = elecciones_.front();
        elecciones_.pop_front();
        return e.isEmpty() ? std::nullopt : std::optional<QString>(e);
    }
    // Kept public so a test can check how many times the list was opened and which field id each
    // call carried.
    QList<int> llamadas;

private:
    std::deque<QString> elecciones_;
};

} // namespace

// QtTest runs every private slot in declaration order. A slot ending in _data supplies rows to the
// slot of the same name, which reads each row with QFETCH.
class TstCampos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every other slot, so the shared test environment is ready before any
    // fixture or sheet is built.
    void initTestCase() { test::preparaEntorno(); }

    // These rows test the age limit for each unit in box 10: "0" hours, "1" days, "2" months and
    // "3" years. For example, 23 hours passes and 24 is refused, 29 days passes and 30 is refused,
    // 11 months passes and 12 is refused, and 130 years passes and 131 is refused. The rows also
    // expect 99 to pass under hours, days and months, and 999 to pass under years but not under
    // days.
    void validaEdad_data()
    {
        QTest::addColumn<QString>("edad");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("edadFinal");

        const QString horas = QStringLiteral("Edad incorrecta para clave de edad en HORAS, verifique por favor.....");
        const QString dias = QStringLiteral("Edad incorrecta para clave de edad en DIAS, verifique por favor.....");
        const QString meses = QStringLiteral("Edad incorrecta para clave de edad en MESES, verifique por favor.....");
        const QString anos = QStringLiteral("Edad incorrecta para clave de edad en AÑOS, verifique por favor.....");
        QTest::addRow("23 hours") << "23" << "0" << true << "" << 0 << "23";
        QTest::addRow("24 hours") << "24" << "0" << false << horas << 0 << "24";
        QTest::addRow("99 hours") << "99" << "0" << true << "" << 0 << "99";
        QTest::addRow("29 days") << "29" << "1" << true << "" << 0 << "29";
        QTest::addRow("30 days") << "30" << "1" << false << dias << 0 << "30";
        QTest::addRow("99 days") << "99" << "1" << true << "" << 0 << "99";
        QTest::addRow("11 months") << "11" << "2" << true << "" << 0 << "11";
        QTest::addRow("12 months") << "12" << "2" << false << meses << 0 << "12";
        QTest::addRow("99 months") << "99" << "2" << true << "" << 0 << "99";
        QTest::addRow("130 years") << "130" << "3" << true << "" << 0 << "130";
        QTest::addRow("131 years") << "131" << "3" << false << anos << 0 << "131";
        QTest::addRow("99 years") << "99" << "3" << true << "" << 0 << "99";
        QTest::addRow("999 years") << "999" << "3" << true << "" << 0 << "999";
        QTest::addRow("999 days") << "999" << "1" << false << dias << 0 << "999";
        // A zero age is the only refusal expected to beep as well as show its message.
        QTest::addRow("0 years, beep") << "0" << "3" << false << "La Edad no puede ser 0 (cero), verifique por favor...."
                                       << 1 << "0";
        // Unit "9" is accepted whatever age was typed, and box 8 is overwritten with 999.
        QTest::addRow("unit 9 rewrites the age") << "45" << "9" << true << "" << 0 << "999";
        // An empty age is accepted with no message and no beep, and box 8 stays empty.
        QTest::addRow("empty age") << "" << "3" << true << "" << 0 << "";
        // With no unit typed yet, the age is accepted and the only effect is one beep. That is why
        // the expected message text is empty.
        QTest::addRow("age before its unit beeps") << "30" << "" << true << "" << 1 << "30";
    }
    void validaEdad()
    {
        QFETCH(QString, edad);
        QFETCH(QString, unidad);
        QFETCH(bool, acepta);
        QFETCH(QString, mensaje);
        QFETCH(int, beeps);
        QFETCH(QString, edadFinal);
        capture::Hoja h;
        // The flag is cleared first so the test can tell that a refusal set it again.
        h.fraDatos[1] = false;
        h.txt(8) = edad;
        h.txt(10) = unidad;
        ui::ScriptedPrompter p;

        // The returned Veredicto carries acceptance and, on refusal, the box that should take
        // focus.
        const capture::Veredicto v = capture::ValidaEdad(h, p);
        QCOMPARE(v.acepta, acepta);
        QCOMPARE(h.txt(8), edadFinal);
        QCOMPARE(p.beeps(), beeps);
        QCOMPARE(p.ultimoTexto(), mensaje);
        // A refusal must send focus back to the age box, set the frame flag and show its message
        // under the sheet's title.
        if (!acepta) {
            QCOMPARE(v.foco, std::optional<Caja>(Caja::txt(8)));
            QVERIFY(h.fraDatos[1]);
            QCOMPARE(p.mensajes().last().titulo, QStringLiteral("Hoja de Velmorias"));
            // entradas() keeps beeps and messages in the order they arrived, so its first entry
            // shows that the beep came first.
            if (beeps)  // the beep comes before the message
                QCOMPARE(p.entradas().first().tipo, ui::ScriptedPrompter::Tipo::Beep);
        } else {
            // An accepted age leaves no box to focus.
            QVERIFY(!v.foco);
        }
    }

    // ValidaEdad also decides the under-five questions. With 4 years and J069 as the main code,
    // box 20 stays open and keeps its answer. Changing the unit to "9" then closes and clears
    // boxes 20, 21 and 30.
    void validaEdadDecidesUnderFiveQuestions()
    {
        capture::Hoja h;
        h.txt(31) = QStringLiteral("J069");
        h.txt(20) = QStringLiteral("1");
        h.txt(8) = QStringLiteral("4");
        h.txt(10) = QStringLiteral("3");
        ui::ScriptedPrompter p;
        QVERIFY(capture::ValidaEdad(h, p).acepta);
        QVERIFY(h.habilitada(20));
        QCOMPARE(h.txt(20), QStringLiteral("1"));
        // Unit 9: age 999, and every under-five question closed and emptied.
        h.txt(10) = QStringLiteral("9");
        QVERIFY(capture::ValidaEdad(h, p).acepta);
        QCOMPARE(h.txt(8), QStringLiteral("999"));
        for (int i : {20, 21, 30}) {
            QVERIFY(!h.habilitada(i));
            QVERIFY(h.txt(i).isEmpty());
        }
    }

    // Box 20 is expected to open only for J069, J090 and J22X (J230 does not qualify). Boxes 21
    // and 30 open only for A09X or A090. Both rules apply only under five years: 4 years qualifies
    // and 5 does not, while ages in months or days always qualify. Codes in the condition list
    // count as much as the main code in box 31. Unit "9" and 30 years close everything.
    void validaIRAEDA_data()
    {
        QTest::addColumn<QString>("edad");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<bool>("ira");
        QTest::addColumn<bool>("eda");
        const QStringList ninguna;
        QTest::addRow("4 years J069") << "4" << "3" << "J069" << ninguna << true << false;
        QTest::addRow("4 years J090") << "4" << "3" << "J090" << ninguna << true << false;
        QTest::addRow("3 years J090") << "3" << "3" << "J090" << ninguna << true << false;
        QTest::addRow("4 years J22X") << "4" << "3" << "J22X" << ninguna << true << false;
        QTest::addRow("4 years J230") << "4" << "3" << "J230" << ninguna << false << false;
        QTest::addRow("4 years A09X") << "4" << "3" << "A09X" << ninguna << false << true;
        QTest::addRow("4 years A150") << "4" << "3" << "A150" << ninguna << false << false;
        QTest::addRow("5 years J069") << "5" << "3" << "J069" << ninguna << false << false;
        QTest::addRow("5 years A09X") << "5" << "3" << "A09X" << ninguna << false << false;
        QTest::addRow("6 months K590, list A090") << "6" << "2" << "K590" << QStringList{"A090"} << false << true;
        QTest::addRow("10 days R509, list J22X") << "10" << "1" << "R509" << QStringList{"R509", "J22X"} << true << false;
        QTest::addRow("list J230 only") << "4" << "3" << "R509" << QStringList{"J230"} << false << false;
        // A J code and an A code on the same sheet open both groups of boxes at once.
        QTest::addRow("J and A together") << "2" << "3" << "J069" << QStringList{"A090"} << true << true;
        QTest::addRow("unit 9") << "999" << "9" << "J069" << QStringList{"A090"} << false << false;
        QTest::addRow("30 years") << "30" << "3" << "J069" << QStringList{"A090"} << false << false;
    }
    void validaIRAEDA()
    {
        QFETCH(QString, edad);
        QFETCH(QString, unidad);
        QFETCH(QString, principal);
        QFETCH(QStringList, lista);
        QFETCH(bool, ira);
        QFETCH(bool, eda);
        capture::Hoja h;
        h.txt(8) = edad;
        h.txt(10) = unidad;
        h.txt(31) = principal;
        // Conditions are numbered from 1 in list order.
        for (int i = 0; i < lista.size(); ++i)
            h.afecciones.push_back({i + 1, lista[i]});
        // Answers already typed: kept while their box stays open.
        h.txt(20) = QStringLiteral("1");
        h.txt(21) = QStringLiteral("A");
        h.txt(30) = QStringLiteral("2");

        // The result is read only from the boxes' open state and text, not from a return value.
        capture::ValidaIRAEDA(h);
        QCOMPARE(h.habilitada(20), ira);
        QCOMPARE(h.habilitada(21), eda);
        QCOMPARE(h.habilitada(30), eda);
        // A box left open keeps its typed answer, and a box that is closed must also be emptied.
        QCOMPARE(h.txt(20), ira ? QStringLiteral("1") : QString());
        QCOMPARE(h.txt(21), eda ? QStringLiteral("A") : QString());
        QCOMPARE(h.txt(30), eda ? QStringLiteral("2") : QString());
    }

    // The first four characters must be upper-case A–Z or Ñ and the next six must be digits.
    // Nothing after the tenth character is checked. So lower case, accented letters, a leading
    // blank, fewer than ten characters or an empty string are all refused.
    void validaCurp_data()
    {
        QTest::addColumn<QString>("curp");
        QTest::addColumn<bool>("valida");
        QTest::addRow("complete") << "PELJ800101HDFRPN09" << true;
        QTest::addRow("ten characters") << "PELJ800101" << true;
        QTest::addRow("anything after ten") << "PELJ800101-?*" << true;
        QTest::addRow("Ñ among the letters") << "NUÑE800101" << true;
        QTest::addRow("nine characters") << "PELJ80010" << false;
        QTest::addRow("digit fourth") << "PEL1800101" << false;
        QTest::addRow("letter among digits") << "PELJ80O101" << false;
        QTest::addRow("lower case") << "pelj800101" << false;
        QTest::addRow("accented letter") << "PÉLJ800101" << false;
        QTest::addRow("leading blank") << " PELJ800101" << false;
        QTest::addRow("empty") << "" << false;
    }
    void validaCurp()
    {
        QFETCH(QString, curp);
        QFETCH(bool, valida);
        QCOMPARE(capture::ValidaCurp(curp), valida);
    }

    // A folio needs exactly nine digits. "999999999" is always accepted. The first two digits must
    // fall in a window that moves with the date passed as hoy: 20 to 26 for the March date and 21
    // to 27 for the December date. A serial part of all zeros is refused, while 0000001 passes.
    void validaCertificadoDefun_data()
    {
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<bool>("valido");
        const QDate marzo(2026, 3, 15);
        const QDate diciembre(2026, 12, 10);
        QTest::addRow("not applicable") << "999999999" << marzo << true;
        QTest::addRow("March: 20") << "201234567" << marzo << true;
        QTest::addRow("March: 26") << "261234567" << marzo << true;
        QTest::addRow("March: 19") << "191234567" << marzo << false;
        QTest::addRow("March: 27") << "271234567" << marzo << false;
        QTest::addRow("December: 20") << "201234567" << diciembre << false;
        QTest::addRow("December: 21") << "211234567" << diciembre << true;
        QTest::addRow("December: 27") << "271234567" << diciembre << true;
        QTest::addRow("serial zero") << "260000000" << marzo << false;
        QTest::addRow("serial 1") << "260000001" << marzo << true;
        QTest::addRow("eight characters") << "26123456" << marzo << false;
        QTest::addRow("ten characters") << "2612345678" << marzo << false;
        QTest::addRow("letter in serial") << "26123456A" << marzo << false;
        QTest::addRow("blank in year") << " 61234567" << marzo << false;
        QTest::addRow("letter in year") << "2A1234567" << marzo << false;
    }
    void validaCertificadoDefun()
    {
        QFETCH(QString, folio);
        QFETCH(QDate, hoy);
        QFETCH(bool, valido);
        QCOMPARE(capture::ValidaCertificadoDefun(folio, hoy), valido);
    }

    // The columns are: the code typed in box 17, the scripted pick-list answers, the expected
    // return (true means refused), the final box text, the message texts, the number of pick-list
    // openings, label 11 and the status panel text.
    void validaDiagnostico_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QString>("edad");
        QTest::addColumn<QStringList>("elecciones");
        QTest::addColumn<bool>("rechazado");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("listas");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("panel");

        const QString largo = QStringLiteral("El Procedimiento debe ser de 4 dígitos, verifique por favor.....");
        const QString sexo6632 = QStringLiteral("El sexo para el Procedimiento 6632 es invalido, verifique por favor.....");
        const QString sexo6639 = QStringLiteral("El sexo para el Procedimiento 6639 es invalido, verifique por favor.....");
        const QStringList ninguna;
        // A valid code puts its stored description, upper-cased, in label 11 and clears the panel.
        QTest::addRow("acceptable") << "8904" << "1" << "3" << "30" << ninguna << false << "8904" << QStringList() << 0
                                    << "BIOPSIA" << "";
        // A blank code is left alone: no message, no list, an empty label and an untouched panel.
        QTest::addRow("empty") << "  " << "1" << "3" << "30" << ninguna << false << "  " << QStringList() << 0 << "" << "(sin cambio)";
        // A code shorter than four characters shows the length message and then opens the list. A
        // cancel keeps the old code and reports a refusal.
        QTest::addRow("short, cancelled") << "541" << "1" << "3" << "30" << QStringList{""} << true << "541"
                                          << QStringList{largo} << 1 << "" << "(sin cambio)";
        QTest::addRow("short, a code picked") << "541" << "1" << "3" << "30" << QStringList{"8904"} << false << "8904"
                                              << QStringList{largo} << 1 << "BIOPSIA" << "";
        // An unknown code sets both the label and the panel, and its message starts with a blank.
        QTest::addRow("missing, cancelled") << "9999" << "1" << "3" << "30" << QStringList{""} << true << "9999"
                                            << QStringList{" El Procedimiento 9999 es inválido, verifique por favor....."}
                                            << 1 << "CVE INEXISTENTE" << "Clave Inexistente";
        // 6632 is stored with sex restriction "2", so sexes 9 and 1 are refused. Picking 8904 from
        // the list replaces the code and is accepted.
        QTest::addRow("female only, sex 9") << "6632" << "9" << "3" << "30" << QStringList{""} << true << "6632"
                                            << QStringList{sexo6632} << 1 << "OCLUSION" << "(sin cambio)";
        QTest::addRow("female only, sex 1, fixed") << "6632" << "1" << "3" << "30" << QStringList{"8904"} << false << "8904"
                                                   << QStringList{sexo6632} << 1 << "BIOPSIA" << "";
        // A code picked from the list is validated again: 6639 is refused for the same reason, the
        // second list is cancelled, and the box keeps 6639.
        QTest::addRow("picked code refused too") << "6632" << "1" << "3" << "30" << QStringList{"6639", ""} << true << "6639"
                                                 << QStringList{sexo6632, sexo6639} << 2 << "OCLUSION" << "(sin cambio)";
        // While the sex box is empty, the sex rule is not applied and the code is accepted.
        QTest::addRow("sex not typed yet") << "6632" << "" << "3" << "30" << ninguna << false << "6632" << QStringList()
                                           << 0 << "OCLUSION" << "";
        // 7321 is stored with age unit "3" and age 15. A months unit is refused with the unit
        // message. 14 years is refused with the age message, which starts with a blank.
        QTest::addRow("from 15 years, 30 months")
            << "7321" << "1" << "2" << "30" << QStringList{""} << true << "7321"
            << QStringList{"La clave de la edad para el Procedimiento 7321 es invalida, verifique por favor....."} << 1
            << "TARDIO" << "(sin cambio)";
        QTest::addRow("from 15 years, 14 years")
            << "7321" << "1" << "3" << "14" << QStringList{""} << true << "7321"
            << QStringList{" La edad para el Procedimiento 7321 es invalida, verifique por favor....."} << 1 << "TARDIO"
            << "(sin cambio)";
    }
    void validaDiagnostico()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, sexo);
        QFETCH(QString, unidad);
        QFETCH(QString, edad);
        QFETCH(QStringList, elecciones);
        QFETCH(bool, rechazado);
        QFETCH(QString, final);
        QFETCH(QStringList, textos);
        QFETCH(int, listas);
        QFETCH(QString, etiqueta);
        QFETCH(QString, panel);

        // The fixture provides the database and the shared state that the rules read from.
        test::Fixture fx;
        db::Database& db = fx.db();
        // Each call stores one procedure. The second field restricts sex, the third and fourth
        // give the age unit and age the rows rely on, and the last is the description shown in the
        // label.
        test::ponProcedimiento(db, {QStringLiteral("8904"), {}, {}, {}, {}, {}, QStringLiteral("Biopsia")});
        test::ponProcedimiento(db, {QStringLiteral("541"), {}, {}, {}, {}, {}, QStringLiteral("Laparotomia")});
        test::ponProcedimiento(db, {QStringLiteral("6632"), QStringLiteral("2"), {}, {}, {}, {}, QStringLiteral("Oclusion")});
        test::ponProcedimiento(db, {QStringLiteral("6639"), QStringLiteral("2"), {}, {}, {}, {}, QStringLiteral("Oclusion")});
        test::ponProcedimiento(db, {QStringLiteral("7321"), {}, QStringLiteral("3"), 15, {}, {}, QStringLiteral("Tardio")});
        // Removes 9999 so the missing-code row cannot depend on what the database already holds.
        test::quitaProcedimiento(db, QStringLiteral("9999"));

        capture::Hoja h;
        h.txt(17) = codigo;
        h.txt(62) = sexo;
        h.txt(10) = unidad;
        h.txt(8) = edad;
        // The panel is preset so each row can tell whether validation cleared it, replaced it or
        // left it alone.
        fx.estado().setMensaje(QStringLiteral("(sin cambio)"));
        ui::ScriptedPrompter p;
        SelectorGuionado selector(elecciones);
        // The rules object binds the state, the prompter and the selector, so ValidaDiagnostico
        // only needs the sheet, the code box, the label index and the field id.
        capture::ReglasHoja reglas(fx.estado(), p, &selector);

        QCOMPARE(reglas.ValidaDiagnostico(h, 17, 11, capture::kCampoSelProcedimiento), rechazado);
        QCOMPARE(h.txt(17), final);
        QCOMPARE(p.textos(), textos);
        QCOMPARE(selector.llamadas.size(), listas);
        // Every opening of the list must carry 2221, the same id passed directly in the tests
        // below.
        for (int c : selector.llamadas)
            QCOMPARE(c, 2221);
        QCOMPARE(h.lblDatos.value(11), etiqueta);
        QCOMPARE(fx.estado().mensaje(), panel);
        // No row in this table expects a beep; every problem is reported as a message.
        QCOMPARE(p.beeps(), 0);
    }

    // With no selector, an unknown code cannot be replaced from a list and is returned as refused.
    void validaDiagnosticoWithoutPickListStaysRefused()
    {
        test::Fixture fx;
        test::quitaProcedimiento(fx.db(), QStringLiteral("9999"));
        capture::Hoja h;
        h.txt(17) = QStringLiteral("9999");
        ui::ScriptedPrompter p;
        QVERIFY(capture::ValidaDiagnostico(fx.estado(), p, nullptr, h, 17, 11, 2221));
    }

    void validaDiagnosticoFailedLookupRefuses()
    {
        test::Fixture fx;
        // Dropping the procedure table makes the lookup fail. The code is then refused with a
        // single error message, and no pick list is offered.
        fx.db().exec(QStringLiteral("DROP TABLE CATCIE9MC"));
        capture::Hoja h;
        h.txt(17) = QStringLiteral("8904");
        ui::ScriptedPrompter p;
        SelectorGuionado selector({QStringLiteral("8904")});
        QVERIFY(capture::ValidaDiagnostico(fx.estado(), p, &selector, h, 17, 11, 2221));
        QVERIFY(selector.llamadas.isEmpty());
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes()[0].tipo, ui::ScriptedPrompter::Tipo::Error);
    }

private:
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstCampos)
#include "tst_campos.moc"
