// The one-pass calculation against the sheet's 65 separate statements, kept
// here as they were written (in SQLite's spelling, with ages "not recorded"
// counted only as not specified), over work tables built the old way.

#include "emergency_stats/estadistica.h"
#include "emergency_stats/formulas.h"
#include "sintetico.h"
#include "fixture.h"

#include <QtTest>

using namespace vel;
using namespace vel::emergency_stats;

namespace {

// Tells porSeparado how to store a statement's result. Agrupada sends each group key to formula
// primero plus the key's position in codigos, and AgrupadaRecortada does the same after trimming
// the key. Unica stores the first row's count, Renglones stores the number of result rows, and
// Total stores a sum raised to at least zero.
enum class Lectura { Agrupada, AgrupadaRecortada, Unica, Renglones, Total };

// One old statement. piezas are joined with no separator to make the SQL text, so each piece
// carries its own spacing.
struct Consulta {
    QStringList piezas;
    Lectura lectura;
    // The position of a code in this list is its offset from primero.
    QStringList codigos; // grouped read-outs
    int primero;         // formula of the first code, or the one count
    QList<int> indices;  // explicit formulas when they are not consecutive
};

// Builds the statements in groups. Their number is 6 + 6 + 3 + 3 + 10 + 1 + 8 + 1 + 3 + 9 + 9 + 6
// = 65, which initTestCase checks.
QList<Consulta> consultas()
{
    QList<Consulta> c;
    const QStringList sexos = {"1", "2", "9"};
    const QStringList motivos = {"1", "2", "3", "4", "9"};
    const QStringList destinos = {"1", "2", "3", "4", "5", "6", "7", "9"};
    const QStringList derechos = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "G", "P"};
    // Age and sex.
    const QStringList edades = {
        "WHERE trim(cveedad) IN ('0','1','2') AND edad IS NOT 99 ",
        "WHERE trim(cveedad)='3' AND edad <= 4 ",
        "WHERE trim(cveedad)='3' AND (edad >= 5 AND edad <= 14) ",
        "WHERE trim(cveedad)='3' AND (edad >= 15 AND edad <= 64) ",
        "WHERE trim(cveedad)='3' AND edad >= 65 AND edad <> 999 ",
        "WHERE (trim(cveedad) IN ('9') OR (trim(cveedad) IN ('0','1','2') AND edad=99) OR (trim(cveedad)='3' AND edad=999)) ",
    };
    // Six age bands times three sexes cover formulas 0 to 17, with band q starting at 3*q. For
    // example, band 2 (ages 5 to 14) with sex '2' is formula 7.
    for (int q = 0; q < 6; ++q)
        c << Consulta{{"SELECT sexo,count(*) as Total ", " FROM PASO ", edades[q], "GROUP BY sexo"}, Lectura::Agrupada, sexos, 3 * q, {}};
    // Type, reason and sex.
    const int primeros[] = {18, 29, 40, 23, 34, 45};
    int i = 0;
    for (const char* t : {"1", "2"})
        for (const QString& s : sexos)
            c << Consulta{{"SELECT motate,count(*) as Total ", " FROM PASO ",
                           QStringLiteral("WHERE trim(sexo)= '%1' and trim(tipovelmoria)='%2' ").arg(s, QLatin1String(t)),
                           "GROUP BY motate"},
                          Lectura::Agrupada, motivos, primeros[i++], {}};
    const int mg[] = {28, 39, 50};
    for (int s = 0; s < 3; ++s)
        c << Consulta{{"SELECT count(*) as Total ", " FROM PASO ",
                       QStringLiteral("WHERE trim(sexo)= '%1' and trim(tipovelmoria)='3' ").arg(sexos[s])},
                      Lectura::Unica, {}, mg[s], {}};
    // Procedures.
    const QStringList clases = {"WHERE trim(promed) ='T' COLLATE NOCASE ", "WHERE trim(promed) ='Q' COLLATE NOCASE ",
                                "WHERE trim(promed) NOT IN ('Q','T') COLLATE NOCASE "};
    // Each procedure kind spans 12 formulas, one per DERHAB code: 51 to 62, 63 to 74 and 75 to 86.
    for (int k = 0; k < 3; ++k)
        c << Consulta{{"SELECT derhab,count(*) as Total ", " FROM PASOPROC ", clases[k], "GROUP BY derhab"},
                      Lectura::AgrupadaRecortada, derechos, 51 + 12 * k, {}};
    // Destinations.
    int g = 0;
    // Type and reason together make ten groups of 8 destinations starting at 87. For example, type
    // 2 with reason '9' is the tenth group, 87 + 8*9 = 159 to 166. Kind 3 follows at 167 to 174.
    for (const char* t : {"1", "2"})
        for (const QString& m : motivos)
            c << Consulta{{"SELECT enviadoa,count(*) as Total ", " FROM PASO ",
                           QStringLiteral("WHERE TRIM(tipovelmoria)='%1' and trim(motate)= '%2' ").arg(QLatin1String(t), m),
                           "GROUP BY enviadoa"},
                          Lectura::Agrupada, destinos, 87 + 8 * g++, {}};
    c << Consulta{{"SELECT enviadoa,count(*) as Total ", " FROM PASO ", "WHERE TRIM(tipovelmoria)='3' ", "GROUP BY enviadoa"},
                  Lectura::Agrupada, destinos, 167, {}};
    // Beds.
    int b = 0;
    // Bed number b starts at 175 + 11*b, with type 1 in the first five slots and type 2 in the
    // next five. The eleventh slot of the first three beds (185, 196 and 207) is filled by no
    // statement. The last bed's eleventh slot is 218, which the kind-3 count fills.
    for (const char* cama : {"1", "2", "3", "9"}) {
        for (const char* t : {"1", "2"})
            c << Consulta{{"SELECT motate,count(*) as Total ", " FROM PASO ",
                           QStringLiteral("WHERE TRIM(TIPOVELMORIA)='%1' AND trim(tipocama)= '%2' ").arg(QLatin1String(t), QLatin1String(cama)),
                           "GROUP BY motate"},
                          Lectura::Agrupada, motivos, 175 + 11 * b + 5 * (t[0] - '1'), {}};
        ++b;
    }
    c << Consulta{{"SELECT count(*) as Total ", " FROM PASO ", "WHERE TRIM(TIPOVELMORIA)='3' "}, Lectura::Unica, {}, 218, {}};
    // Under fives.
    const QStringList partes = {" AND CVEEDAD IN ('0','1','2') AND EDAD IS NOT 99 ", " AND CVEEDAD ='3' and EDAD = 1 ",
                                " AND CVEEDAD ='3' and (EDAD >= 2 AND EDAD <= 4) "};
    // Formulas 219 to 221 count the under-five sheets with PLANEDA A, B or C, one formula per age
    // part.
    for (int p = 0; p < 3; ++p)
        c << Consulta{{"SELECT AFECPRIN ", " FROM PASO ", "WHERE PLANEDA IN ('A','B','C') ", partes[p]}, Lectura::Renglones, {}, 219 + p, {}};
    const QStringList aperturas = {"WHERE e.CVEEDAD IN ('0','1','2') AND e.EDAD IS NOT 99 AND (",
                                   "WHERE CVEEDAD ='3' and EDAD = 1 AND (",
                                   "WHERE CVEEDAD ='3' and (EDAD >= 2 AND EDAD <= 4) AND ("};
    const QStringList grupos = {"('J09','J10','J11')", "('J12','J13','J14','J15','J16','J17','J18')",
                                "('J00','J01','J02','J03','J04','J05','J06','J19','J20','J21','J22')"};
    // Three code groups times three age parts give formulas 222 to 230. Grouping by the sheet key
    // makes a sheet that matches through several conditions count once.
    for (int gr = 0; gr < 3; ++gr)
        for (int p = 0; p < 3; ++p)
            c << Consulta{{"SELECT e.novek,e.folio,e.fechaalta ",
                           " FROM PASO as e left join AFECCIONES as a on e.folio=a.folio and e.novek=a.novek and e.fechaalta=a.fechaalta ",
                           aperturas[p], QStringLiteral("substr(e.AFECPRIN,1,3) COLLATE NOCASE IN %1 OR ").arg(grupos[gr]),
                           QStringLiteral("substr(a.AFEC,1,3) COLLATE NOCASE IN %1)").arg(grupos[gr]),
                           " GROUP BY e.novek,e.folio,e.fechaalta "},
                          Lectura::Renglones, {}, 222 + 3 * gr + p, {}};
    const QStringList partesTotal = {" AND CVEEDAD IN ('0','1','2') AND EDAD IS NOT 99", " AND CVEEDAD ='3' and EDAD = 1",
                                     " AND CVEEDAD ='3' and (EDAD >= 2 AND EDAD <= 4)"};
    // SOBRESEDA is summed for plans A, B and C in each age part, giving formulas 231 to 239; the
    // plan letter is 'A' + pl.
    for (int pl = 0; pl < 3; ++pl)
        for (int p = 0; p < 3; ++p)
            c << Consulta{{"SELECT SUM(SOBRESEDA) as Total ", " FROM PASO ",
                           QStringLiteral("WHERE TRIM(PLANEDA) = '%1' COLLATE NOCASE ").arg(QChar('A' + pl)), partesTotal[p]},
                          Lectura::Total, {}, 231 + 3 * pl + p, {}};
    // IRA values 1 and 2 in each age part give formulas 240 to 245.
    for (int t = 0; t < 2; ++t)
        for (int p = 0; p < 3; ++p)
            c << Consulta{{"SELECT COUNT(*) as Total ", " FROM PASO ", QStringLiteral("WHERE TRIM(IRA) = '%1' ").arg(t + 1),
                           partesTotal[p]},
                          Lectura::Total, {}, 240 + 3 * t + p, {}};
    return c;
}

// The old way: work tables, then every statement on its own.
ResultadoVelmorias porSeparado(db::Database& db, const SeleccionVelmorias& s)
{
    ResultadoVelmorias r;
    // Dropping first means a work table left behind by an earlier run cannot make CREATE fail.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.PASO"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.PASOPROC"));
    db.exec(QStringLiteral(
        "CREATE TEMP TABLE PASO (novek TEXT COLLATE NOCASE, folio TEXT COLLATE NOCASE, fechaalta TEXT COLLATE NOCASE, "
        "derhab TEXT COLLATE NOCASE, procqui TEXT, sexo TEXT COLLATE NOCASE, cveedad TEXT COLLATE NOCASE, edad INTEGER, "
        "tipovelmoria TEXT COLLATE NOCASE, motate TEXT COLLATE NOCASE, enviadoa TEXT COLLATE NOCASE, tipocama TEXT COLLATE NOCASE, "
        "afecprin TEXT COLLATE NOCASE, afec TEXT, medicapre TEXT, ira TEXT COLLATE NOCASE, planeda TEXT COLLATE NOCASE, sobreseda INTEGER)"));
    // The selection s supplies the FROM clause, the WHERE condition and its bound parameters, so
    // the work table holds exactly the selected sheets.
    db.exec(QStringLiteral("INSERT INTO PASO SELECT e.novek,e.folio,e.fechaalta,e.derhab,'    ' as procqui,e.sexo,e.cveedad,e.edad,"
                           "e.tipovelmoria,e.motate,e.enviadoa,e.tipocama,e.afecprin,'    ' as afec,'     ' as medicapre,e.ira,"
                           "e.planeda,e.sobreseda ")
                + s.desde() + QStringLiteral("WHERE ") + s.where,
            s.params);
    r.hojas = db.scalar(QStringLiteral("SELECT count(*) as Total FROM PASO ")).toLongLong();
    db.exec(QStringLiteral("CREATE TEMP TABLE PASOPROC (DERHAB TEXT COLLATE NOCASE, PROMED TEXT COLLATE NOCASE)"));
    // One row per procedure of a selected sheet, carrying that sheet's DERHAB.
    db.exec(QStringLiteral("INSERT INTO PASOPROC SELECT e.DERHAB, d.PROMED") + s.desde()
                + QStringLiteral("JOIN PROCEDIMIENTOS d ON (e.NOVEK = d.NOVEK) AND (e.FOLIO = d.FOLIO) AND (e.FECHAALTA = d.FECHAALTA) WHERE ")
                + s.where,
            s.params);
    // Each code is replaced by its catalogue kind. A code with no catalogue row becomes NULL
    // through the scalar subquery.
    db.exec(QStringLiteral("UPDATE PASOPROC SET PROMED = (SELECT e.PROCED FROM CATCIE9MC e WHERE PASOPROC.PROMED = e.CVE_PROC)"));

    for (const Consulta& c : consultas()) {
        QSqlQuery q = db.query(c.piezas.join(QString()));
        switch (c.lectura) {
        case Lectura::Agrupada:
        case Lectura::AgrupadaRecortada:
            while (q.next()) {
                QString v = q.value(0).toString();
                if (c.lectura == Lectura::AgrupadaRecortada)
                    v = v.trimmed();
                // A NULL key, and a key not found in codigos, both give -1 and are skipped.
                const int k = q.value(0).isNull() ? -1 : int(c.codigos.indexOf(v));
                // Two stored spellings of one code add up.
                if (k >= 0)
                    r.valores[size_t(c.primero + k)] += q.value(1).toLongLong();
            }
            break;
        case Lectura::Unica:
            // Only the first row is read.
            if (q.next())
                r.valores[size_t(c.primero)] = q.value(0).toLongLong();
            break;
        case Lectura::Renglones: {
            qint64 n = 0;
            while (q.next())
                ++n;
            r.valores[size_t(c.primero)] = n;
            break;
        }
        case Lectura::Total:
            if (q.next())
                r.valores[size_t(c.primero)] = std::max<qint64>(0, q.value(0).toLongLong());
            break;
        }
    }
    // The work tables are dropped so that a following run starts without them.
    db.exec(QStringLiteral("DROP TABLE temp.PASOPROC"));
    db.exec(QStringLiteral("DROP TABLE temp.PASO"));
    return r;
}

} // namespace

// Needed so that OpcionesVelmorias can be a QTest data column.
Q_DECLARE_METATYPE(vel::emergency_stats::OpcionesVelmorias)

class TstEquivalencia : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // One fixture of 20000 synthetic sheets is shared by every data row.
        fx_ = std::make_unique<test::Fixture>();
        sintetico::Generador g(fx_->db());
        QCOMPARE(g.llena(20000), 20000);
        QCOMPARE(consultas().size(), 65);
    }

    void iguales_data()
    {
        QTest::addColumn<OpcionesVelmorias>("op");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        OpcionesVelmorias todo;
        todo.unidades = {QStringLiteral("x")};
        QTest::addRow("todo el ano") << todo << "" << "";
        OpcionesVelmorias trimestre = todo;
        trimestre.cama = TipoCama::Observacion;
        trimestre.seleccionaTodas = false;
        // The distinct units in sorted order; the loop below leaves out the first three.
        const db::RowSet u = fx_->db().rows(QStringLiteral("SELECT DISTINCT NOVEK FROM VELMORIAS ORDER BY 1"));
        trimestre.unidades.clear();
        for (int i = 3; i < u.size(); ++i)
            trimestre.unidades << u.text(i, 0);
        QTest::addRow("trimestre, cama 1, tres unidades fuera") << trimestre << "26/12/2003" << "25/03/2004";
        OpcionesVelmorias filtros = todo;
        filtros.porUnidad = false;
        filtros.edo = QStringLiteral("36");
        QTest::addRow("filtros") << filtros << "" << "";
    }
    void iguales()
    {
        QFETCH(OpcionesVelmorias, op);
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        std::optional<QDate> a, b;
        // An empty string means no date bound, so the optional stays empty.
        if (!ini.isEmpty()) {
            op.fechaIni = ini;
            a = QDate::fromString(ini, QStringLiteral("dd/MM/yyyy"));
        }
        if (!fin.isEmpty()) {
            op.fechaFin = fin;
            b = QDate::fromString(fin, QStringLiteral("dd/MM/yyyy"));
        }
        const SeleccionVelmorias s = seleccion(op, a, b);
        EstadisticaVelmorias calculo(fx_->db());
        const ResultadoVelmorias nuevo = calculo.calcula(s);
        // A threshold of 0 switches the same object to reading the child tables whole; both modes
        // must give the same figures.
        calculo.setUmbralLecturaCompleta(0);
        const ResultadoVelmorias completa = calculo.calcula(s);
        const ResultadoVelmorias viejo = porSeparado(fx_->db(), s);
        QCOMPARE(completa.valores, nuevo.valores);
        // More than 100 sheets, so the comparison is not between arrays that are almost all zeros.
        QVERIFY(viejo.hojas > 100);
        QCOMPARE(nuevo.hojas, viejo.hojas);
        qint64 suma = 0;
        for (int i = 0; i < kNumFormulas; ++i) {
            // On a mismatch the message gives the formula's name and both values.
            QVERIFY2(nuevo.valor(i) == viejo.valor(i), qPrintable(QStringLiteral("%1: %2 vs %3")
                                                                     .arg(nombreFormula(i))
                                                                     .arg(nuevo.valor(i))
                                                                     .arg(viejo.valor(i))));
            suma += nuevo.valor(i);
        }
        // A total above the sheet count shows that sheets were counted in several formulas, not
        // left at zero.
        QVERIFY(suma > nuevo.hojas);
    }
};

QTEST_GUILESS_MAIN(TstEquivalencia)
#include "tst_equivalencia.moc"
