// The change reaction of the sheet's boxes: descriptions, dependent boxes
// with their cascades, and when a full box moves on.
#include "fixture.h"
#include "support_catalogos.h"

#include "capture/reaccion_hoja.h"
#include "db/database.h"
#include "ui/prompter.h"

#include <QtTest>
#include <algorithm>

using namespace vel;

namespace {

// "txt8=45", "hab8=0" (closed) or "hab8=1", "lbl0=DIAS".
void aplica(capture::Hoja& h, const QStringList& cambios)
{
    for (const QString& c : cambios) {
        // The key is the text before the first '='; the value is everything after it and may be
        // empty ("lbl23=").
        const QString clave = c.section('=', 0, 0);
        const QString valor = c.section('=', 1);
        // Drops the three-letter prefix, so "lbl119" gives 119.
        const int i = clave.mid(3).toInt();
        if (clave.startsWith(QLatin1String("txt")))
            h.txt(i) = valor;
        else if (clave.startsWith(QLatin1String("hab")))
            h.txtHabilitada.at(size_t(i)) = valor == QLatin1String("1");
        else if (clave.startsWith(QLatin1String("lbl")))
            h.lblDatos[i] = valor;
    }
}

// Checks only the listed keys; other boxes and labels may hold anything. value() yields an empty
// string for an absent label, so "lbl23=" also passes when the label was never set.
void compara(const capture::Hoja& h, const QStringList& esperado)
{
    for (const QString& c : esperado) {
        const QString clave = c.section('=', 0, 0);
        const QString valor = c.section('=', 1);
        const int i = clave.mid(3).toInt();
        if (clave.startsWith(QLatin1String("txt")))
            QVERIFY2(h.txt(i) == valor, qPrintable(c + " <> " + h.txt(i)));
        else if (clave.startsWith(QLatin1String("hab")))
            QVERIFY2(h.habilitada(i) == (valor == QLatin1String("1")), qPrintable(c));
        else if (clave.startsWith(QLatin1String("lbl")))
            QVERIFY2(h.lblDatos.value(i) == valor, qPrintable(c + " <> " + h.lblDatos.value(i)));
    }
}

} // namespace

// Tests of the sheet's change reaction, run against a shared fixture whose descriptions
// initTestCase sets.
class TstReaccionHoja : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;

private slots:
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        db::Database& db = fx_->db();
        test::ponCatalogosHoja(db);
        // Mixed-case descriptions show which labels are upper-cased: the IRA and physician labels
        // are, while the unit and municipality labels keep their case.
        db.exec(QStringLiteral("UPDATE CATNOVEK SET DESCUNIDAD = 'Hospital General' WHERE NOVEK = '36HG0000011'"));
        db.exec(QStringLiteral("INSERT OR REPLACE INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('09', '016', 'Gustavo A. Madero')"));
        db.exec(QStringLiteral("UPDATE CatIRA SET DESCRIP = 'Ira sintomática' WHERE IDIRA = '1'"));
        db.exec(QStringLiteral("INSERT OR REPLACE INTO Medicos (NOVEK, CEDULA, NOMBREMED) "
                               "VALUES ('36HG0000011', '000000001234567', 'Pérez Juan')"));
    }

    // Each row applies inicial, writes texto into caja, reacts, and then checks esperado and the
    // beep count.
    void reacciona_data()
    {
        QTest::addColumn<QStringList>("inicial");
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<int>("beeps");

        // The label text these rows expect when a key finds no description.
        const QString cve = QStringLiteral("CVE INEXISTENTE");
        // A one-digit state is looked up as "09".
        QTest::addRow("state 9 shows state 09") << QStringList() << 2 << "9" << QStringList{"lbl23=CIUDAD DE MEXICO"} << 0;
        QTest::addRow("state emptied") << QStringList{"lbl23=X"} << 2 << " " << QStringList{"lbl23="} << 0;
        QTest::addRow("municipality keeps its case") << QStringList{"txt2=09"} << 4 << "016"
                                                     << QStringList{"lbl26=Gustavo A. Madero"} << 0;
        QTest::addRow("municipality without state") << QStringList{"txt2="} << 4 << "016" << QStringList{"lbl26=" + cve} << 0;
        QTest::addRow("description upper-cased") << QStringList() << 20 << "1" << QStringList{"lbl17=IRA SINTOMÁTICA"} << 0;
        QTest::addRow("unit name as stored, key trimmed") << QStringList() << 5 << " 36HG0000011 "
                                                          << QStringList{"txt5=36HG0000011", "lbl52=Hospital General"} << 0;
        QTest::addRow("unit emptied") << QStringList{"lbl52=X"} << 5 << "" << QStringList{"lbl52="} << 0;
        QTest::addRow("unit unknown") << QStringList{"lbl52=X"} << 5 << "36XX9999999" << QStringList{"lbl52="} << 0;
        QTest::addRow("physician of the unit") << QStringList{"txt5=36HG0000011"} << 0 << "000000001234567"
                                               << QStringList{"lbl18=PÉREZ JUAN"} << 0;
        QTest::addRow("physician emptied") << QStringList{"txt5=36HG0000011"} << 0 << "" << QStringList{"lbl18=" + cve} << 0;
        QTest::addRow("consultant of another unit") << QStringList{"txt5=36XX9999999"} << 65 << "000000001234567"
                                                    << QStringList{"lbl3=" + cve} << 0;
        // Per these rows, age box 8 follows unit box 10. Unit 9 closes it with 999; unit 3 opens
        // it and keeps 999; unit 1 opens it and drops 999 but keeps 45. An emptied unit opens it
        // and leaves its text alone.
        QTest::addRow("unit 9 closes the age with 999") << QStringList{"txt8=45"} << 10 << "9"
                                                        << QStringList{"hab8=0", "txt8=999", "lbl0=NO ESPECIFICADO"} << 0;
        QTest::addRow("unit 3 keeps 999") << QStringList{"txt8=999", "hab8=0"} << 10 << "3"
                                          << QStringList{"hab8=1", "txt8=999"} << 0;
        QTest::addRow("unit 1 drops 999") << QStringList{"txt8=999", "hab8=0"} << 10 << "1"
                                          << QStringList{"hab8=1", "txt8=", "lbl0=DIAS"} << 0;
        QTest::addRow("unit 1 keeps 45") << QStringList{"txt8=45"} << 10 << "1" << QStringList{"hab8=1", "txt8=45"} << 0;
        QTest::addRow("unit emptied opens the age") << QStringList{"txt8=999", "hab8=0", "lbl0=X"} << 10 << ""
                                                    << QStringList{"hab8=1", "txt8=999", "lbl0="} << 0;
        // Entitlement box 11 governs boxes 28 and 13. With 8 both open and are emptied; with G
        // only 28 opens; with 1 both close and are emptied.
        QTest::addRow("entitlement 8") << QStringList{"txt28=123", "hab28=0", "txt13=4", "hab13=0"} << 11 << "8"
                                       << QStringList{"hab28=1", "txt28=", "hab13=1", "txt13="} << 0;
        QTest::addRow("entitlement G") << QStringList{"txt28=123", "txt13=4"} << 11 << "G"
                                       << QStringList{"hab28=1", "txt28=", "hab13=0", "txt13="} << 0;
        QTest::addRow("entitlement 1") << QStringList{"txt28=1234567890", "txt13=45"} << 11 << "1"
                                       << QStringList{"hab28=0", "txt28=", "hab13=0", "txt13=", "lbl7=IMSS"} << 0;
        QTest::addRow("entitlement emptied") << QStringList{"txt28=1"} << 11 << "" << QStringList{"hab28=0", "hab13=0", "lbl7="}
                                             << 0;
        // Kind box 3 governs boxes 14 and 29 and their labels 16 and 12. With 3 both close and are
        // emptied; with 2 they open and are emptied again.
        QTest::addRow("kind 3 closes reason and bed")
            << QStringList{"txt14=1", "lbl16=X", "txt29=1", "lbl12=X"} << 3 << "3"
            << QStringList{"hab14=0", "txt14=", "lbl16=", "hab29=0", "txt29=", "lbl12="} << 0;
        QTest::addRow("kind 1 to 2 empties again") << QStringList{"txt3=1", "txt14=2", "txt29=1"} << 3 << "2"
                                                   << QStringList{"hab14=1", "txt14=", "hab29=1", "txt29="} << 0;
        // Destination box 23 governs MP box 1. With 2 it closes box 1 and also certificate box 12,
        // emptying both with label 21.
        QTest::addRow("destination 5 opens MP") << QStringList{"hab1=0"} << 23 << "5" << QStringList{"hab1=1", "txt1="} << 0;
        QTest::addRow("destination 2 closes MP and certificate")
            << QStringList{"txt23=5", "txt1=2", "lbl21=NO", "txt12=151234567"} << 23 << "2"
            << QStringList{"hab1=0", "txt1=", "lbl21=", "hab12=0", "txt12="} << 0;
        QTest::addRow("MP 2 opens the certificate") << QStringList{"hab12=0"} << 1 << "2"
                                                    << QStringList{"hab12=1", "txt12=", "lbl21=NO"} << 0;
        // Only a partly typed condition beeps; a complete or emptied one does not.
        QTest::addRow("condition partly typed beeps") << QStringList() << 22 << "J0" << QStringList{"lbl119=" + cve} << 1;
        QTest::addRow("condition complete") << QStringList() << 22 << "J069" << QStringList{"lbl119=CAUSA DE PRUEBA"} << 0;
        QTest::addRow("principal emptied, no beep") << QStringList{"lbl14=X"} << 31 << "" << QStringList{"lbl14="} << 0;
        QTest::addRow("medicine") << QStringList() << 18 << "01001" << QStringList{"lbl13=PARACETAMOL TABLETA 500 MG"} << 0;
        QTest::addRow("sex") << QStringList() << 62 << "2" << QStringList{"lbl5=MUJER"} << 0;
        // Box 59 has no reaction, so the other boxes stay as they were.
        QTest::addRow("box without reaction") << QStringList{"txt8=1"} << 59 << "PEREZ" << QStringList{"txt8=1"} << 0;
    }
    void reacciona()
    {
        QFETCH(QStringList, inicial);
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        QFETCH(int, beeps);
        capture::Hoja h;
        aplica(h, inicial);
        h.txt(caja) = texto;
        ui::ScriptedPrompter p;
        // Every row gets a fresh sheet and prompter; no reaction here ever shows a message.
        capture::ReaccionHoja reaccion(fx_->estado(), p);
        reaccion.reacciona(h, caja);
        compara(h, esperado);
        QCOMPARE(p.beeps(), beeps);
        QVERIFY(p.mensajes().isEmpty());
    }

    // The window writes back the governing box before those it governs.
    void changesReportedGoverningFirst()
    {
        capture::Hoja h;
        h.txt(23) = QStringLiteral("2");
        h.txt(1) = QStringLiteral("2");
        h.txt(12) = QStringLiteral("151234567");
        ui::ScriptedPrompter p;
        capture::ReaccionHoja reaccion(fx_->estado(), p);
        // Changing destination 23 changes box 1 before box 12, which box 1 governs, and label 21
        // is among the reported labels.
        const capture::Reaccion r = reaccion.reacciona(h, 23);
        QCOMPARE(r.cajas, (std::vector<int>{1, 12}));
        QVERIFY(std::find(r.etiquetas.begin(), r.etiquetas.end(), 21) != r.etiquetas.end());
    }

    void failedUnitLookupLeavesLabelEmpty()
    {
        test::Fixture fx;
        // With the unit catalog gone, the lookup fails, and the label is emptied without a
        // message.
        fx.db().exec(QStringLiteral("DROP TABLE CATNOVEK"));
        capture::Hoja h;
        h.lblDatos[52] = QStringLiteral("ANTERIOR");
        h.txt(5) = QStringLiteral("36HG0000011");
        ui::ScriptedPrompter p;
        capture::ReaccionHoja reaccion(fx.estado(), p);
        reaccion.reacciona(h, 5);
        QCOMPARE(h.lblDatos.value(52), QString());
        QVERIFY(p.mensajes().isEmpty());
    }

    // Per these rows, a box moves on only when it was typed in, it is the active box, it is full
    // without blanks, and it is one of the advancing boxes. The unit key, age, medicine,
    // consultant and IRA boxes never move on.
    void avanza_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("tecleo");
        QTest::addColumn<int>("activa");  // -1: no box of the array
        QTest::addColumn<bool>("avanza");
        QTest::addRow("state full") << 2 << "15" << true << 2 << true;
        QTest::addRow("state one digit") << 2 << "1" << true << 2 << false;
        QTest::addRow("not typed") << 2 << "15" << false << 2 << false;
        QTest::addRow("another box active") << 2 << "15" << true << 4 << false;
        QTest::addRow("no box active") << 2 << "15" << true << -1 << false;
        QTest::addRow("full only with blanks") << 22 << "J06 " << true << 22 << false;
        QTest::addRow("condition full") << 22 << "J069" << true << 22 << true;
        QTest::addRow("unit key never") << 5 << "36HG0000011" << true << 5 << false;
        QTest::addRow("age never") << 8 << "100" << true << 8 << false;
        QTest::addRow("medicine never") << 18 << "01001" << true << 18 << false;
        QTest::addRow("consultant never") << 65 << "000000001234567" << true << 65 << false;
        QTest::addRow("responsible physician") << 0 << "000000001234567" << true << 0 << true;
        QTest::addRow("sex") << 62 << "1" << true << 62 << true;
        QTest::addRow("affiliation") << 28 << "1234567890" << true << 28 << true;
        QTest::addRow("IRA never") << 20 << "1" << true << 20 << false;
    }
    void avanza()
    {
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(bool, tecleo);
        QFETCH(int, activa);
        QFETCH(bool, avanza);
        capture::Hoja h;
        h.txt(caja) = texto;
        // avanza is static and needs no reaction object; -1 in the data becomes "no active box".
        QCOMPARE(capture::ReaccionHoja::avanza(h, caja, tecleo, activa < 0 ? std::nullopt : std::optional<int>(activa)),
                 avanza);
    }

    void theTwentyThreeBoxes()
    {
        QList<int> avanzan;
        // Walks every box of the sheet and keeps those avanzaAlLlenar marks; exactly the 23 boxes
        // listed must come out.
        for (int i = 0; i < capture::Hoja::kCajas; ++i)
            if (capture::avanzaAlLlenar(i))
                avanzan << i;
        QCOMPARE(avanzan, (QList<int>{0, 1, 2, 3, 4, 6, 10, 11, 12, 13, 14, 15, 17, 22, 23, 24, 25, 26, 27, 28, 29, 31, 62}));
    }
};

// Runs without a GUI application; the .moc include is needed for the Q_OBJECT class declared in
// this .cpp.
QTEST_GUILESS_MAIN(TstReaccionHoja)
#include "tst_reaccion_hoja.moc"
