/*
 * Tests the date helpers and the storage of the start-up parameters. It uses Qt Test data-driven
 * slots: each _data slot builds a table of rows, and the paired slot fetches one row at a time and
 * compares the helper's result. The date checks cover evaluaFecha's three verdicts against a fixed
 * today, the text and ISO conversions, and where the statistical months of 2004 begin and end. The
 * parameter checks write QSettings under the ParamInicio group and read the values back through
 * leeParamInicio or a Fixture's program state. initTestCase runs preparaEntorno once before any
 * slot.
 */
#include "fixture.h"

#include "db/fechas.h"
#include "db/parametros.h"
#include "db/program_state.h"

#include <QSettings>
#include <QtTest>

using namespace vel;
using db::VeredictoFecha;

// Registering the enum as a metatype lets QTest::addColumn and QFETCH carry VeredictoFecha values
// in the data table.
Q_DECLARE_METATYPE(vel::db::VeredictoFecha)

class TstFechas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void evaluaFecha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<VeredictoFecha>("veredicto");
        // A fixed today keeps the expected range stable. With 14/12/2026, 31/12/2027 is accepted
        // and 01/01/2028 is rejected, so the upper bound is the end of the year after hoy; the
        // rows put the lower bound at 01/01/1900.
        const QDate hoy(2026, 12, 14);
        // The rows split failures in two. Out-of-calendar or out-of-range text expects
        // RechazoSilencioso: 31/04, month 13, day 32 and 30/02. Day or month 00, 29/02 in a common
        // year, extra characters and letters expect NoEsFecha.
        QTest::addRow("31/04 silent") << "31/04/2010" << hoy << VeredictoFecha::RechazoSilencioso;
        QTest::addRow("month 13 silent") << "15/13/2010" << hoy << VeredictoFecha::RechazoSilencioso;
        QTest::addRow("29/02 common year told") << "29/02/2011" << hoy << VeredictoFecha::NoEsFecha;
        QTest::addRow("day 00 told") << "00/05/2010" << hoy << VeredictoFecha::NoEsFecha;
        QTest::addRow("month 00 told") << "10/00/2010" << hoy << VeredictoFecha::NoEsFecha;
        QTest::addRow("29/02 leap year") << "29/02/2012" << hoy << VeredictoFecha::Valida;
        // The empty mask and the eight-character "1/1/2010" expect the silent verdict, while
        // eleven characters expect NoEsFecha, so length alone does not choose the verdict.
        QTest::addRow("empty mask silent") << "__/__/____" << hoy << VeredictoFecha::RechazoSilencioso;
        QTest::addRow("short text silent") << "1/1/2010" << hoy << VeredictoFecha::RechazoSilencioso;
        QTest::addRow("31/12/2020") << "31/12/2020" << hoy << VeredictoFecha::Valida;
        QTest::addRow("2021 accepted now") << "01/01/2021" << hoy << VeredictoFecha::Valida;
        QTest::addRow("next year accepted") << "31/12/2027" << hoy << VeredictoFecha::Valida;
        QTest::addRow("two years ahead silent") << "01/01/2028" << hoy << VeredictoFecha::RechazoSilencioso;
        QTest::addRow("1899 silent") << "31/12/1899" << hoy << VeredictoFecha::RechazoSilencioso;
        QTest::addRow("1900 accepted") << "01/01/1900" << hoy << VeredictoFecha::Valida;
        QTest::addRow("eleven characters told") << "01/01/20201" << hoy << VeredictoFecha::NoEsFecha;
        QTest::addRow("letters inside told") << "1a/02/2010" << hoy << VeredictoFecha::NoEsFecha;
        QTest::addRow("day 32 silent") << "32/01/2010" << hoy << VeredictoFecha::RechazoSilencioso;
        QTest::addRow("30/02 silent") << "30/02/2012" << hoy << VeredictoFecha::RechazoSilencioso;
        // This is the same text as the "2021 accepted now" row but with hoy in 2019. The upper
        // bound drops to the end of 2020, so the verdict flips, which shows the range comes from
        // the hoy argument.
        QTest::addRow("range follows the clock")
            << "01/01/2021" << QDate(2019, 6, 1) << VeredictoFecha::RechazoSilencioso;
    }
    void evaluaFecha()
    {
        QFETCH(QString, texto);
        QFETCH(QDate, hoy);
        QFETCH(VeredictoFecha, veredicto);
        QCOMPARE(db::evaluaFecha(texto, hoy), veredicto);
    }

    void conversions()
    {
        // FechaSQL turns dd/MM/yyyy into yyyy-MM-dd and throws FechaInvalida on empty text, on an
        // impossible date or on the unfilled mask. textoAIso instead returns an empty string for
        // the mask.
        QCOMPARE(db::FechaSQL(QStringLiteral("17/12/2015")), QStringLiteral("2015-12-17"));
        QVERIFY_THROWS_EXCEPTION(db::FechaInvalida, db::FechaSQL(QString()));
        QVERIFY_THROWS_EXCEPTION(db::FechaInvalida, db::FechaSQL(QStringLiteral("31/02/2015")));
        QVERIFY_THROWS_EXCEPTION(db::FechaInvalida, db::FechaSQL(QStringLiteral("__/__/____")));
        QCOMPARE(db::isoATexto(QStringLiteral("2004-03-09")), QStringLiteral("09/03/2004"));
        // isoATexto drops a trailing time and maps empty input to empty output.
        QCOMPARE(db::isoATexto(QStringLiteral("2004-03-09 10:11:12")), QStringLiteral("09/03/2004"));
        QCOMPARE(db::isoATexto(QString()), QString());
        QCOMPARE(db::textoAIso(QStringLiteral("09/03/2004")), QStringLiteral("2004-03-09"));
        QCOMPARE(db::textoAIso(QStringLiteral("__/__/____")), QString());
        QCOMPARE(db::aIsoHora(QDateTime(QDate(2004, 1, 2), QTime(3, 4, 5))), QStringLiteral("2004-01-02 03:04:05"));
    }

    void mesEstadistico_data()
    {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<int>("mes");
        // The rows show that statistical months of 2004 start on the 26th of the previous calendar
        // month. 26/12/2003 through 25/01/2004 is month 1, 26/01 opens month 2, 29/02 falls in
        // month 3 and 26/06 opens month 7. Dates before 26/12/2003 or from 26/12/2004 on, and a
        // null QDate, give 0.
        QTest::addRow("26/12 of the year before") << QDate(2003, 12, 26) << 1;
        QTest::addRow("25/12 of the year before") << QDate(2003, 12, 25) << 0;
        QTest::addRow("01/01") << QDate(2004, 1, 1) << 1;
        QTest::addRow("25/01") << QDate(2004, 1, 25) << 1;
        QTest::addRow("26/01") << QDate(2004, 1, 26) << 2;
        QTest::addRow("29/02 leap") << QDate(2004, 2, 29) << 3;
        QTest::addRow("25/06") << QDate(2004, 6, 25) << 6;
        QTest::addRow("26/06") << QDate(2004, 6, 26) << 7;
        QTest::addRow("25/12") << QDate(2004, 12, 25) << 12;
        QTest::addRow("26/12 of the year") << QDate(2004, 12, 26) << 0;
        QTest::addRow("another year") << QDate(2005, 3, 1) << 0;
        QTest::addRow("no date") << QDate() << 0;
    }
    void mesEstadistico()
    {
        QFETCH(QDate, fecha);
        QFETCH(int, mes);
        // Every row passes the year 2004, so the 2005 row and the dates outside the 26/12 to 25/12
        // span test the 0 result.
        QCOMPARE(db::mesEstadistico(fecha, 2004), mes);
    }

    void fileRule_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("nombre");
        // Each expected name is VELMORIAS, then the last two digits of the year, then the state
        // padded to two digits. For example, 2016 and "9" give VELMORIAS1609.db.
        QTest::addRow("default") << "2004" << "36" << "VELMORIAS0436.db";
        QTest::addRow("one-digit state") << "2016" << "9" << "VELMORIAS1609.db";
        QTest::addRow("padded state") << "2016" << "09" << "VELMORIAS1609.db";
        QTest::addRow("state 99") << "2010" << "99" << "VELMORIAS1099.db";
    }
    void fileRule()
    {
        QFETCH(QString, ano);
        QFETCH(QString, estado);
        QFETCH(QString, nombre);
        QCOMPARE(db::nombreBaseAno(ano, estado), nombre);
    }

    void settings_data()
    {
        QTest::addColumn<QVariant>("ano");
        QTest::addColumn<QVariant>("estado");
        QTest::addColumn<QString>("anoLeido");
        QTest::addColumn<QString>("estadoLeido");
        // Each key falls back on its own, to 2004 or 36, when it is missing, blank or malformed.
        // Values are trimmed and a one-digit state comes back zero-padded. In "malformed year",
        // state 15 survives while the year defaults.
        QTest::addRow("nothing stored") << QVariant() << QVariant() << "2004" << "36";
        QTest::addRow("blank values") << QVariant("  ") << QVariant("") << "2004" << "36";
        QTest::addRow("stored values") << QVariant("2016") << QVariant("09") << "2016" << "09";
        QTest::addRow("trimmed") << QVariant(" 2016 ") << QVariant(" 9") << "2016" << "09";
        QTest::addRow("malformed year") << QVariant("16") << QVariant("15") << "2004" << "15";
        QTest::addRow("malformed state") << QVariant("2010") << QVariant("123") << "2010" << "36";
        QTest::addRow("letters") << QVariant("20A4") << QVariant("X") << "2004" << "36";
    }
    void settings()
    {
        QFETCH(QVariant, ano);
        QFETCH(QVariant, estado);
        QFETCH(QString, anoLeido);
        QFETCH(QString, estadoLeido);
        {
            // clear() drops keys left by the previous row. The inner scope destroys the QSettings
            // object, which writes pending changes, before leeParamInicio reads.
            QSettings s(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"));
            s.clear();
            s.beginGroup(QStringLiteral("ParamInicio"));
            // An invalid QVariant leaves the key absent, which differs from the blank-string row.
            if (ano.isValid())
                s.setValue(QStringLiteral("AnoActual"), ano);
            if (estado.isValid())
                s.setValue(QStringLiteral("EstadoActual"), estado);
        }
        const db::ParamInicio p = db::leeParamInicio();
        QCOMPARE(p.ano, anoLeido);
        QCOMPARE(p.estado, estadoLeido);
    }

    void savedParametersNameTheFile()
    {
        // guardaParamInicio stores a one-digit state, and leeParametros must be called again for
        // the program state to see it. The test then expects "09" in memory and in the settings
        // store, and a database path under Datos named for 2016 and 09.
        test::Fixture fx(QStringLiteral("2004"), QStringLiteral("36"), false);
        db::guardaParamInicio(QStringLiteral("2016"), QStringLiteral("9"));
        fx.estado().leeParametros();
        QCOMPARE(fx.estado().EstadoActual, QStringLiteral("09"));
        QVERIFY(fx.estado().RutaBase().endsWith(QLatin1String("/Datos/VELMORIAS1609.db")));
        QCOMPARE(QSettings(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"))
                     .value(QStringLiteral("ParamInicio/EstadoActual")).toString(),
                 QStringLiteral("09"));
    }
};

// The tests run without a GUI application. The .moc include is needed because Q_OBJECT appears in
// this .cpp file.
QTEST_GUILESS_MAIN(TstFechas)
#include "tst_fechas.moc"
