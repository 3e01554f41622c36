/*
 * Checks the report option logic without the form: the verdicts and messages of ValidaOpciones,
 * the rows picked by the SQL that seleccion builds, and the bed, period and unit texts.
 * initTestCase fills one shared fixture with a catalogue entry for ZZPRU000001 and eight sheets,
 * where folio i+1 is kHojas[i]. Each selection case runs the built FROM and WHERE with their bound
 * parameters and compares the folios it returns. base() supplies the common starting options that
 * each case then adjusts.
 */
#include "emergency_stats/opciones.h"
#include "fixture.h"
#include "support_velmorias.h"

#include <QtTest>

using namespace vel;
using namespace vel::emergency_stats;

// Registered so that TipoCama can be a QTest data column.
Q_DECLARE_METATYPE(vel::emergency_stats::TipoCama)

namespace {

const QString kHoy = QStringLiteral("2004-06-01");

// One sheet: unit key, ISO date, bed code and the value placed in the sixth field of its
// ClaseHoja.
struct Hoja {
    const char* novek;
    const char* fecha;
    const char* cama;
    const char* tipo;
};

// Folio i+1 is kHojas[i].
const Hoja kHojas[] = {
    {"MLSSA000013", "2004-01-01", "1", "1"}, {"MLSSA000013", "2004-02-10", "2", "1"},
    {"DVSSA000020", "2004-02-10", "3", "2"}, {"PRIVADO", "2004-03-31", "9", "1"},
    {"ZZSIN000001", "2004-04-01", "1", "1"}, {"VACIO", "2004-02-10", "1", "1"},
    {"ZZPRU000001", "2004-05-05", "", "3"},  {"MLSSA000013", "2004-12-31", "", "3"},
};

// Five keys on a list of five; ZZSIN000001 is not among them.
OpcionesVelmorias base()
{
    OpcionesVelmorias op;
    op.unidadesEnLista = 5;
    op.unidades = {QStringLiteral("DVSSA000020"), QStringLiteral("MLSSA000013"), QStringLiteral("PRIVADO"),
                   QStringLiteral("VACIO"), QStringLiteral("ZZPRU000001")};
    return op;
}

} // namespace

class TstOpciones : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;

    // Validates as of 1 June 2004 and returns "rechazo" on a rejection. Otherwise it returns the
    // chosen folios joined by commas in ascending order, or an empty string when none match.
    QString elegidas(const OpcionesVelmorias& op)
    {
        const VeredictoOpciones v = ValidaOpciones(op, true, QDate(2004, 6, 1));
        if (!v.aceptado)
            return QStringLiteral("rechazo");
        const SeleccionVelmorias s = emergency_stats::seleccion(op, v.inicio, v.fin);
        // The cast makes ORDER BY numeric, and the values travel in s.params rather than in the
        // text.
        const db::RowSet filas = fx_->db().rows(QStringLiteral("SELECT CAST(e.FOLIO AS INTEGER)") + s.desde()
                                                    + QStringLiteral("WHERE ") + s.where
                                                    + QStringLiteral(" ORDER BY 1"),
                                                s.params);
        QStringList r;
        for (int i = 0; i < filas.size(); ++i)
            r << filas.text(i, 0);
        return r.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        db::Database& db = fx_->db();
        // The catalogue stores zero-padded codes, so the filter cases can show that short entries
        // match them: 7 matches '07' and '007', and 12 matches '0012'.
        db.exec(QStringLiteral("INSERT INTO CATNOVEK (NOVEK, DESCUNIDAD, CEDOCVE, CJURCVE, CMPOCVE, CLOCCVE, CINSCVE, CTUNCVE) "
                               "VALUES ('ZZPRU000001', 'PRUEBA DE CLAVES', '07', '07', '007', '0012', '2', 'N')"));
        int folio = 1;
        for (const Hoja& h : kHojas) {
            // Every sheet shares the remaining fields; only unit, tipo, bed and date vary.
            test::ClaseHoja c{1, h.novek, "1", "3", 30, h.tipo, "1", "1", h.cama, "1", "", "", "", -1, "", ""};
            folio = test::guardaClase(db, c, folio, QString::fromLatin1(h.fecha));
        }
    }

    // A worked case: "del al" from 10/02 to 31/03 picks folios 2 and 3 (10 Feb) and 4 (31 Mar),
    // since both ends are inclusive, and leaves out folio 5 (1 Apr). Folio 6, also on 10 Feb, is
    // VACIO, which the all-beds rows never include.
    void seleccion_data()
    {
        QTest::addColumn<TipoCama>("cama");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("porUnidad");
        QTest::addColumn<QStringList>("unidades"); // empty: every unit, select-all ticked
        QTest::addColumn<QStringList>("claves");   // edo, jur, mpo, loc, ins, tun
        QTest::addColumn<QString>("folios");
        const QString v = kFechaVacia;
        const QStringList sin;
        const QStringList nada = {"", "", "", "", "", ""};
        QTest::addRow("todos, sin VACIO, con unidad no catalogada") << TipoCama::Todos << v << v << true << sin << nada << "1,2,3,4,5,7,8";
        // By bed code, 1 gives folios 1, 5 and 6, 2 gives 2, 3 gives 3 and 9 gives 4; folios 7 and
        // 8 have no bed code and appear only when all beds are chosen.
        QTest::addRow("observacion incluye VACIO") << TipoCama::Observacion << v << v << true << sin << nada << "1,5,6";
        QTest::addRow("choque") << TipoCama::Choque << v << v << true << sin << nada << "2";
        QTest::addRow("sin cama") << TipoCama::SinCama << v << v << true << sin << nada << "3";
        QTest::addRow("no especificada") << TipoCama::NoEspecificada << v << v << true << sin << nada << "4";
        QTest::addRow("desde") << TipoCama::Todos << "10/02/2004" << v << true << sin << nada << "2,3,4,5,7,8";
        QTest::addRow("hasta, inclusive") << TipoCama::Todos << v << "10/02/2004" << true << sin << nada << "1,2,3";
        QTest::addRow("del al") << TipoCama::Todos << "10/02/2004" << "31/03/2004" << true << sin << nada << "2,3,4";
        QTest::addRow("un solo dia") << TipoCama::Todos << "10/02/2004" << "10/02/2004" << true << sin << nada << "2,3";
        QTest::addRow("una unidad sin marca") << TipoCama::Todos << v << v << true
                                              << QStringList{"MLSSA000013", "PRIVADO", "ZZPRU000001"} << nada << "1,2,4,7,8";
        QTest::addRow("PRIVADO") << TipoCama::Todos << v << v << true << QStringList{"PRIVADO"} << nada << "4";
        // A lowercase key still matches PRIVADO.
        QTest::addRow("clave en minusculas") << TipoCama::Todos << v << v << true << QStringList{"privado"} << nada << "4";
        QTest::addRow("filtros vacios") << TipoCama::Todos << v << v << false << sin << nada << "1,2,3,4,5,7,8";
        QTest::addRow("estado 36") << TipoCama::Todos << v << v << false << sin << QStringList{"36", "", "", "", "", ""} << "1,2,4,8";
        // The typed 9 is padded to 09 and matches the state of folio 3's unit.
        QTest::addRow("estado 9 es 09") << TipoCama::Todos << v << v << false << sin << QStringList{"9", "", "", "", "", ""} << "3";
        QTest::addRow("estado 7 es 07") << TipoCama::Todos << v << v << false << sin << QStringList{"7", "", "", "", "", ""} << "7";
        QTest::addRow("jurisdiccion 7") << TipoCama::Todos << v << v << false << sin << QStringList{"", "7", "", "", "", ""} << "7";
        QTest::addRow("municipio 7 es 007") << TipoCama::Todos << v << v << false << sin << QStringList{"", "", "7", "", "", ""} << "7";
        QTest::addRow("localidad 12 es 0012") << TipoCama::Todos << v << v << false << sin << QStringList{"", "", "", "12", "", ""} << "7";
        QTest::addRow("institucion 9") << TipoCama::Todos << v << v << false << sin << QStringList{"", "", "", "", "9", ""} << "4";
        QTest::addRow("tipo m minuscula") << TipoCama::Todos << v << v << false << sin << QStringList{"36", "01", "001", "1", "1", "m"} << "1,2,8";
        QTest::addRow("filtros y cama") << TipoCama::Choque << v << v << false << sin << QStringList{"36", "", "", "", "", ""} << "2";
        // In filter mode the unit list is ignored: the result equals the "estado 36" row.
        QTest::addRow("filtros ignoran marcas") << TipoCama::Todos << v << v << false << QStringList{"PRIVADO"} << QStringList{"36", "", "", "", "", ""} << "1,2,4,8";
    }
    void seleccion()
    {
        QFETCH(TipoCama, cama);
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(bool, porUnidad);
        QFETCH(QStringList, unidades);
        QFETCH(QStringList, claves);
        QFETCH(QString, folios);
        OpcionesVelmorias op = base();
        op.cama = cama;
        op.fechaIni = ini;
        op.fechaFin = fin;
        op.porUnidad = porUnidad;
        if (!unidades.isEmpty()) {
            op.seleccionaTodas = false;
            op.unidades = unidades;
        }
        op.edo = claves[0];
        op.jur = claves[1];
        op.mpo = claves[2];
        op.loc = claves[3];
        op.ins = claves[4];
        op.tun = claves[5];
        QCOMPARE(elegidas(op), folios);
    }

    // A key that looks like SQL is bound as a value, so it never reaches the WHERE text and
    // matches no folio.
    void valores()
    {
        // Every value travels bound; the text holds only placeholders.
        OpcionesVelmorias op = base();
        op.seleccionaTodas = false;
        op.unidades = {QStringLiteral("X' OR '1'='1")};
        const SeleccionVelmorias s = emergency_stats::seleccion(op, std::nullopt, std::nullopt);
        QVERIFY(!s.where.contains(QLatin1String("OR '1'")));
        QCOMPARE(elegidas(op), QString());
    }

    void valida_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("hayUnidad");
        QTest::addColumn<bool>("lista");
        // Worked example: 29/02/2003 falls in a common year, so a beeped generic message comes
        // first, followed by the start-date message.
        QTest::addColumn<QStringList>("mensajes"); // "!" before a text: a beep before it
        QTest::addColumn<QString>("titulo");        // of the last message
        QTest::addColumn<QString>("foco");
        const QString v = kFechaVacia;
        const QString ini = QStringLiteral("Fecha de Inicio invalida, verifique por favor.....");
        const QString fin = QStringLiteral("Fecha de Fin invalida, verifique por favor.....");
        const QString noEs = QStringLiteral("!Fecha invalida, verifique por favor.....");
        const QString vf = QStringLiteral("Valida Fecha");
        QTest::addRow("sin fechas") << v << v << true << true << QStringList{} << "" << "";
        QTest::addRow("fechas iguales") << "10/02/2004" << "10/02/2004" << true << true << QStringList{} << "" << "";
        QTest::addRow("31 de abril") << "31/04/2004" << v << true << true << QStringList{ini} << vf << "mskFechaIni";
        QTest::addRow("29/02 comun") << "29/02/2003" << v << true << true << QStringList{noEs, ini} << vf << "mskFechaIni";
        QTest::addRow("a medias") << "12/0_/____" << v << true << true << QStringList{ini} << vf << "mskFechaIni";
        // The lower limit: 1899 is rejected and 1900 accepted.
        QTest::addRow("1899") << "01/01/1899" << v << true << true << QStringList{ini} << vf << "mskFechaIni";
        QTest::addRow("1900") << "01/01/1900" << v << true << true << QStringList{} << "" << "";
        // These rows follow the real current year, because valida calls ValidaOpciones without a
        // date: next year is accepted and the year after is rejected.
        const int proximo = QDate::currentDate().year() + 1;
        QTest::addRow("2021 ya no se rechaza") << "01/01/2021" << v << true << true << QStringList{} << "" << "";
        QTest::addRow("ano siguiente") << QStringLiteral("01/01/%1").arg(proximo) << v << true << true << QStringList{} << "" << "";
        QTest::addRow("dos anos adelante") << QStringLiteral("01/01/%1").arg(proximo + 1) << v << true << true << QStringList{ini} << vf << "mskFechaIni";
        QTest::addRow("fin invalida") << v << "32/01/2004" << true << true << QStringList{fin} << vf << "mskFechaFin";
        QTest::addRow("invertidas") << "11/02/2004" << "10/02/2004" << true << true
                                    << QStringList{"La Fecha Inicial no puede ser mayor a la Fecha Final...."} << "Velmorias" << "mskFechaIni";
        QTest::addRow("sin unidad") << v << v << false << true
                                    << QStringList{"Debe seleccionar al menos una Unidade Médica....."} << "Velmorias" << "lstUnidades";
        // In filter mode there is no list to focus, so foco stays empty.
        QTest::addRow("sin unidad en filtros") << v << v << false << false
                                               << QStringList{"Debe seleccionar al menos una Unidade Médica....."} << "Velmorias" << "";
    }
    void valida()
    {
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(bool, hayUnidad);
        QFETCH(bool, lista);
        QFETCH(QStringList, mensajes);
        QFETCH(QString, titulo);
        QFETCH(QString, foco);
        OpcionesVelmorias op = base();
        op.fechaIni = ini;
        op.fechaFin = fin;
        if (!hayUnidad)
            op.unidades.clear();
        // The two-argument call, unlike elegidas, which passes 1 June 2004 as the current date.
        const VeredictoOpciones v = ValidaOpciones(op, lista);
        // A verdict is accepted exactly when no message was produced.
        QCOMPARE(v.aceptado, mensajes.isEmpty());
        QStringList vistos;
        for (const MensajeOpciones& m : v.mensajes)
            vistos << (m.beep ? QStringLiteral("!") : QString()) + m.texto;
        QCOMPARE(vistos, mensajes);
        // Only the last message's title is checked.
        if (!v.mensajes.empty())
            QCOMPARE(v.mensajes.back().titulo, titulo);
        QCOMPARE(v.foco, foco);
    }

    void textos()
    {
        QCOMPARE(textoCama(TipoCama::Todos), QStringLiteral("Todos los Tipos de Camas"));
        QCOMPARE(textoCama(TipoCama::Observacion), QStringLiteral("Cama de Observación"));
        QCOMPARE(textoCama(TipoCama::Choque), QStringLiteral("Cama de Choque"));
        QCOMPARE(textoCama(TipoCama::SinCama), QStringLiteral("Sin Cama"));
        QCOMPARE(textoCama(TipoCama::NoEspecificada), QStringLiteral("Cama no Especificada"));

        OpcionesVelmorias op;
        const QDate a(2004, 2, 1), b(2004, 3, 5);
        // With neither date filled, the period falls back to the year string passed in;
        // kFechaVacia counts as not filled, giving "Hasta el" when only the end date is set.
        QCOMPARE(textoPeriodo(op, a, b, QStringLiteral("2004")), QStringLiteral("2004"));
        op.fechaIni = QStringLiteral("01/02/2004");
        QCOMPARE(textoPeriodo(op, a, b, QStringLiteral("2004")), QStringLiteral("A partir de: 01/02/2004"));
        op.fechaFin = QStringLiteral("05/03/2004");
        QCOMPARE(textoPeriodo(op, a, b, QStringLiteral("2004")), QStringLiteral("Del: 01/02/2004 Al 05/03/2004"));
        op.fechaIni = kFechaVacia;
        QCOMPARE(textoPeriodo(op, a, b, QStringLiteral("2004")), QStringLiteral("Hasta el: 05/03/2004"));
    }

    // Per the rows: select-all with seven units gives TODAS and with six gives VARIAS; up to five
    // chosen keys are listed, uppercased and joined by ", "; six or more give VARIAS; filter mode
    // gives empty text.
    void textoUnidad_data()
    {
        QTest::addColumn<bool>("todas");
        QTest::addColumn<int>("enLista");
        QTest::addColumn<int>("elegidas");
        QTest::addColumn<bool>("porUnidad");
        QTest::addColumn<QString>("texto");
        QTest::addRow("todas con 7") << true << 7 << 7 << true << "TODAS";
        QTest::addRow("todas con 6") << true << 6 << 6 << true << "Unidades : VARIAS";
        QTest::addRow("todas con 3") << true << 3 << 3 << true << "MLSSA000001, MLSSA000002, MLSSA000003";
        QTest::addRow("una, en minusculas") << false << 9 << 1 << true << "MLSSA000001";
        QTest::addRow("cinco") << false << 9 << 5 << true
                               << "MLSSA000001, MLSSA000002, MLSSA000003, MLSSA000004, MLSSA000005";
        QTest::addRow("seis sin marcar todas") << false << 9 << 6 << true << "Unidades : VARIAS";
        QTest::addRow("filtros") << true << 9 << 9 << false << "";
    }
    void textoUnidad()
    {
        QFETCH(bool, todas);
        QFETCH(int, enLista);
        QFETCH(int, elegidas);
        QFETCH(bool, porUnidad);
        QFETCH(QString, texto);
        OpcionesVelmorias op;
        op.seleccionaTodas = todas;
        op.unidadesEnLista = enLista;
        op.porUnidad = porUnidad;
        for (int i = 1; i <= elegidas; ++i)
            op.unidades << QStringLiteral("mlssa%1").arg(i, 6, 10, QLatin1Char('0'));
        QCOMPARE(emergency_stats::textoUnidad(op), texto);
    }
};

// No widgets are involved, so no GUI application is created.
QTEST_GUILESS_MAIN(TstOpciones)
#include "tst_opciones.moc"
