// Hours of stay and the over-8-hours question.
#include "capture/estancia.h"
#include "ui/prompter.h"

#include <QtTest>

using namespace vel;
using capture::Caja;
using Tipo = ui::ScriptedPrompter::Tipo;

namespace {

// Builds a sheet with only the stay inputs set: the admission date in mask box 0 with its hour and
// minute in boxes 24 and 25, and the discharge date in mask box 2 with its hour and minute in
// boxes 26 and 27. It sets bPreguntaEstancia, so the first stay over 8 hours on this sheet asks
// its question instead of only beeping.
capture::Hoja hoja(const QString& ingreso, const QString& h1, const QString& m1, const QString& alta, const QString& h2,
                   const QString& m2)
{
    capture::Hoja h;
    h.msk(0) = ingreso;
    h.txt(24) = h1;
    h.txt(25) = m1;
    h.msk(2) = alta;
    h.txt(26) = h2;
    h.txt(27) = m2;
    h.bPreguntaEstancia = true;
    return h;
}

// The exact text the prompter must record. It is compared in full, so a change to the question's
// wording must be made here too.
const QString kPregunta = QStringLiteral("El tiempo de estancia es mayor de 8 Horas\n\n¿Es correcto?");

} // namespace

class TstEstancia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the inputs, the text expected in box 19, and whether a beep and the question
    // come. For example, 10:30 to 12:15 is 105 minutes, which is 1.75 hours. 08:00 to 09:20 is 80
    // minutes, which shows as 1.333, cut to three decimals.
    void horas_data()
    {
        QTest::addColumn<QString>("ingreso");
        QTest::addColumn<QString>("h1");
        QTest::addColumn<QString>("m1");
        QTest::addColumn<QString>("alta");
        QTest::addColumn<QString>("h2");
        QTest::addColumn<QString>("m2");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("pregunta");

        QTest::addRow("08:00 to 08:00") << "10/03/2004" << "08" << "00" << "10/03/2004" << "08" << "00" << "0" << false;
        QTest::addRow("10:30 to 12:15") << "10/03/2004" << "10" << "30" << "10/03/2004" << "12" << "15" << "1.75" << false;
        QTest::addRow("10:15 to 12:30") << "10/03/2004" << "10" << "15" << "10/03/2004" << "12" << "30" << "2.25" << false;
        QTest::addRow("08:00 to 09:20") << "10/03/2004" << "08" << "00" << "10/03/2004" << "09" << "20" << "1.333" << false;
        // A discharge before admission gives a negative count and no question.
        QTest::addRow("09:00 to 08:30") << "10/03/2004" << "09" << "00" << "10/03/2004" << "08" << "30" << "-0.5" << false;
        QTest::addRow("single digits") << "10/03/2004" << "7" << "5" << "10/03/2004" << "9" << "30" << "2.417" << false;
        // Exactly 8 hours is not asked: only a stay greater than 8 hours raises the question.
        QTest::addRow("23:00 to 07:00 next day") << "10/03/2004" << "23" << "00" << "11/03/2004" << "07" << "00" << "8" << false;
        QTest::addRow("22:30 to 07:10 next day") << "10/03/2004" << "22" << "30" << "11/03/2004" << "07" << "10" << "8.667"
                                                 << true;
        QTest::addRow("earlier clock time next day") << "10/03/2004" << "10" << "45" << "11/03/2004" << "02" << "15" << "15.5"
                                                     << true;
        QTest::addRow("10:00 two days later") << "10/03/2004" << "10" << "00" << "12/03/2004" << "10" << "00" << "48" << true;
        // 23:59 to 00:01 across a year end is 2 minutes, 2/60 = 0.0333, shown as 0.033.
        QTest::addRow("over a year end") << "31/12/2003" << "23" << "59" << "01/01/2004" << "00" << "01" << "0.033" << false;
        // Beyond what a 16-bit hour count holds.
        QTest::addRow("four years") << "01/01/2000" << "00" << "00" << "01/01/2004" << "00" << "00" << "35064" << true;
        // 1900 to 2004 is 104 years with 25 leap days, since 1900 is not a leap year:
        // (104·365+25)·24 = 911640 hours.
        QTest::addRow("a century") << "01/01/1900" << "12" << "30" << "01/01/2004" << "12" << "30" << "911640" << true;
    }
    // The prompter answers Yes, so a long stay is accepted. No box is returned, and the only trace
    // is one beep followed by one question with no icon, titled "Hoja de Velmorias".
    void horas()
    {
        QFETCH(QString, ingreso);
        QFETCH(QString, h1);
        QFETCH(QString, m1);
        QFETCH(QString, alta);
        QFETCH(QString, h2);
        QFETCH(QString, m2);
        QFETCH(QString, texto);
        QFETCH(bool, pregunta);
        capture::Hoja h = hoja(ingreso, h1, m1, alta, h2, m2);
        ui::ScriptedPrompter p;
        p.responde(true);
        QVERIFY(!capture::AsignaHorasEstancia(h, p));
        QCOMPARE(h.txt(19), texto);
        QCOMPARE(p.beeps(), pregunta ? 1 : 0);
        QCOMPARE(p.textos(), pregunta ? QStringList{kPregunta} : QStringList());
        if (pregunta) {
            QCOMPARE(p.entradas()[0].tipo, Tipo::Beep);
            QCOMPARE(p.entradas()[1].titulo, QStringLiteral("Hoja de Velmorias"));
            QCOMPARE(p.entradas()[1].tipo, Tipo::Pregunta);
            QCOMPARE(p.entradas()[1].icono, ui::Prompter::Icono::Ninguno);
        }
    }

    // caja codes a mask box as 100 plus its index. Each row empties or spoils one input: a bare
    // mask, blanks, an impossible date, or an empty hour or minute box.
    void missingInputGivesZero_data()
    {
        QTest::addColumn<int>("caja");  // 100 + i for mskDatos(i)
        QTest::addColumn<QString>("texto");
        QTest::addRow("admission mask") << 100 << "__/__/____";
        QTest::addRow("admission blank") << 100 << "  ";
        QTest::addRow("discharge mask") << 102 << "__/__/____";
        QTest::addRow("discharge no date") << 102 << "31/02/2004";
        QTest::addRow("box 24") << 24 << "";
        QTest::addRow("box 25") << 25 << " ";
        QTest::addRow("box 26") << 26 << "";
        QTest::addRow("box 27") << 27 << "";
    }
    void missingInputGivesZero()
    {
        QFETCH(int, caja);
        QFETCH(QString, texto);
        // The base sheet is a 48-hour stay, and box 19 is preset to 48. Reading 0 afterwards
        // proves the box is overwritten rather than left as it was.
        capture::Hoja h = hoja("10/03/2004", "01", "00", "12/03/2004", "01", "00");
        h.txt(19) = QStringLiteral("48");
        if (caja >= 100)
            h.msk(caja - 100) = texto;
        else
            h.txt(caja) = texto;
        ui::ScriptedPrompter p;
        // No answer is scripted, and the list of entries stays empty: a missing input neither
        // beeps nor asks.
        QVERIFY(!capture::AsignaHorasEstancia(h, p));
        QCOMPARE(h.txt(19), QStringLiteral("0"));
        QVERIFY(p.entradas().isEmpty());
    }

    // Once the clerk confirms a long stay, the same edit only beeps; a No or a
    // new edit asks again.
    void questionOncePerEdit()
    {
        // A 48-hour stay. The first Yes answers the question and clears bPreguntaEstancia, so the
        // same sheet is not asked again.
        capture::Hoja h = hoja("10/03/2004", "10", "00", "12/03/2004", "10", "00");
        ui::ScriptedPrompter p;

        p.responde(true);
        QVERIFY(!capture::AsignaHorasEstancia(h, p));
        QCOMPARE(p.textos().size(), 1);
        QCOMPARE(h.sEstancia, QStringLiteral("Mayor"));
        QVERIFY(!h.bPreguntaEstancia);

        // With 11:00 as the discharge hour the stay is 49 hours. It is still long, so it gets only
        // a beep and no question.
        h.txt(26) = QStringLiteral("11");  // a time changed, still over 8
        p.limpia();
        QVERIFY(!capture::AsignaHorasEstancia(h, p));
        QCOMPARE(h.txt(19), QStringLiteral("49"));
        QCOMPARE(p.beeps(), 1);
        QVERIFY(p.textos().isEmpty());

        // Setting the flag again asks again. A No returns box 26, the discharge hour, marks the
        // stay Error, and still writes the 49 hours.
        h.bPreguntaEstancia = true;  // "Altas": a new sheet
        p.limpia();
        p.responde(false);
        QCOMPARE(capture::AsignaHorasEstancia(h, p), std::optional<Caja>(Caja::txt(26)));
        QCOMPARE(p.textos(), QStringList{kPregunta});
        QCOMPARE(h.txt(19), QStringLiteral("49"));
        QCOMPARE(h.sEstancia, QStringLiteral("Error"));

        // A No leaves the flag set, so the next call asks once more.
        p.limpia();
        p.responde(false);
        QCOMPARE(capture::AsignaHorasEstancia(h, p), std::optional<Caja>(Caja::txt(26)));
        QCOMPARE(p.textos(), QStringList{kPregunta});

        // A short stay neither beeps nor asks.
        h.msk(2) = QStringLiteral("10/03/2004");
        // 10:00 to 12:00 on the same day is 2 hours, below the limit.
        h.txt(26) = QStringLiteral("12");
        p.limpia();
        QVERIFY(!capture::AsignaHorasEstancia(h, p));
        QCOMPARE(h.txt(19), QStringLiteral("2"));
        QVERIFY(p.entradas().isEmpty());
    }

    // Whole numbers lose their decimals, fractions keep up to three digits, and large counts print
    // with no exponent.
    void textoHoras_data()
    {
        QTest::addColumn<double>("horas");
        QTest::addColumn<QString>("texto");
        QTest::addRow("whole") << 2.0 << "2";
        QTest::addRow("half") << 2.5 << "2.5";
        QTest::addRow("thirds") << 7.333 << "7.333";
        QTest::addRow("negative") << -0.5 << "-0.5";
        QTest::addRow("zero") << 0.0 << "0";
        QTest::addRow("large") << 911640.0 << "911640";
    }
    void textoHoras()
    {
        QFETCH(double, horas);
        QFETCH(QString, texto);
        QCOMPARE(capture::textoHoras(horas), texto);
    }
};

// Runs without widgets: the scripted prompter records beeps and questions instead of showing them.
QTEST_GUILESS_MAIN(TstEstancia)
#include "tst_estancia.moc"
