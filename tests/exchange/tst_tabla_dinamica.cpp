/*
 * Builds a year database with extra catalog rows, physicians, sixteen sheets and their child rows,
 * runs the TablaDinamica export twice and checks the work database it writes. The checks cover
 * which tables it holds and in what order, that each sheet and child row appears once, how codes
 * become descriptions, age groups and the MORVEL flag, and that the year database gains no export
 * table. initTestCase must run first, because every other test reads w_, which it opens only after
 * both export runs.
 */
#include "db/database.h"
#include "db/program_state.h"
#include "exchange/tabla_dinamica.h"
#include "fixture.h"
#include "ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace vel;

namespace {

// A sheet with the columns the work database describes; the rest stay empty.
void hoja(db::Database& db, const QString& folio, const QString& novek, const QVariant& edad, const QString& cveedad,
          const QString& afecprin = QStringLiteral("A000"), const QString& cedula = QStringLiteral("555"),
          const QString& munres = QStringLiteral("001"), const QString& enviado = QStringLiteral("1"))
{
    // Bound values follow the placeholder order, not the parameter order: NOVEK, FOLIO,
    // CEDULARESP, EDAD, CVEEDAD, MUNRESIDENCIA, ENVIADOA, AFECPRIN. Every sheet shares the
    // literals, so each has MES_ESTADISTICO 3, expected as MARZO, and SEXO '2', expected as MUJER.
    db.exec(QStringLiteral("INSERT INTO VELMORIAS (NOVEK, FOLIO, FECHAALTA, CEDULARESP, EDAD, CVEEDAD, SEXO, "
                           "ENTRESIDENCIA, MUNRESIDENCIA, DERHAB, TIPOVELMORIA, MOTATE, TIPOCAMA, ENVIADOA, MP, "
                           "AFECPRIN, IRA, MES_ESTADISTICO, HORASESTANCIA) "
                           "VALUES (?, ?, '2004-03-10', ?, ?, ?, '2', '36', ?, '1', '1', '2', '1', ?, '2', ?, '1', 3, 5)"),
            {novek, folio, cedula, edad, cveedad, munres, enviado, afecprin});
}

// Inserts one child row under a sheet; columnas names the columns that follow NOVEK, FOLIO and
// FECHAALTA.
void hijo(db::Database& db, const char* tabla, const char* columnas, const QString& folio, const QString& novek,
          const QVariantList& valores)
{
    // NOVEK and FOLIO lead the bound list to match the first two columns of the insert.
    QVariantList p{novek, folio};
    p += valores;
    // The placeholder count comes from valores.size(), so columnas must list exactly as many
    // columns as valores holds, e.g. two for "NUMAFEC, AFEC" with {1, "A000"}.
    db.exec(QStringLiteral("INSERT INTO %1 (NOVEK, FOLIO, FECHAALTA, %2) VALUES (?, ?, '2004-03-10', %3)")
                .arg(QLatin1String(tabla), QLatin1String(columnas), db::placeholders(static_cast<int>(valores.size()))),
            p);
}

// Unit code for fifteen of the sixteen sheets, and one of the units in the Medicos rows.
const QString kUnidad = QStringLiteral("MLSSA000013");

} // namespace

// All cases read the work database produced once in initTestCase; none of them runs the export
// again.
class TstTablaDinamica : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;
    // Second connection, named "trabajo", to the file the export writes.
    std::unique_ptr<db::Database> w_;

    // Reads one column of a row chosen by folio; extra is appended verbatim after the folio test,
    // so it must begin with AND.
    QVariant valor(const QString& tabla, const QString& columna, const QString& folio, const QString& extra = {})
    {
        return w_->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE FOLIO = ? %3").arg(columna, tabla, extra), {folio});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs before the fixture is built.
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        db::Database& db = fx_->db();
        // INSERT OR REPLACE makes these keys hold exactly these values. Z991 carries MORVEL 'T',
        // which makes folios 13 and 14 covered; A000 carries 'F', so a principal of A000 alone
        // covers nothing.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE10 (CAUSA, NOMBRE, MORVEL) VALUES "
                               "('A000', 'SIN MARCA', 'F'), ('Z991', 'CUBIERTA', 'T')"));
        // PROCED Q, T and D are expected as QUIRURGICO, TERAPEUTICO and DIAGNOSTICO; only 9991 is
        // marked covered.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO CATCIE9MC (CVE_PROC, DESCRIP, PROCED, MORVEL) VALUES "
                               "('9991', 'CIRUGIA CUBIERTA', 'Q', 'T'), ('9992', 'TERAPIA', 'T', 'F'), "
                               "('9993', 'ESTUDIO', 'D', 'F')"));
        // Cédula 333 exists in kUnidad and one other unit, 444 in two units that are not kUnidad,
        // and 111 only outside kUnidad. For 444 the expected name is from MLSSA000025, the lower
        // code, although the MLSSA000151 row is inserted first.
        db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES "
                               "('MLSSA000025', '111', 'DRA OTRA UNIDAD'), ('MLSSA000013', '222', 'DR PROPIO'), "
                               "('MLSSA000025', '333', 'DR AJENO'), ('MLSSA000013', '333', 'DR DE LA UNIDAD'), "
                               "('MLSSA000151', '444', 'DR B'), ('MLSSA000025', '444', 'DR A')"));
        // Its unit is expected to have no name, state or locality, yet age 30 with CVEEDAD 3 still
        // gets group "25 A 44".
        hoja(db, QStringLiteral("00000001"), QStringLiteral("ZZSSA999999"), 30, QStringLiteral("3"));
        // Principal X9X9, municipality 999 and destination 8 have no catalog rows; the tests
        // expect "X9X9 ", "8 ", and a null municipality name with its code kept.
        hoja(db, QStringLiteral("00000002"), kUnidad, 0, QStringLiteral("0"), QStringLiteral("X9X9"),
             QStringLiteral("555"), QStringLiteral("999"), QStringLiteral("8"));
        // Base case for descriptions; its cédula 555 has no Medicos row.
        hoja(db, QStringLiteral("00000003"), kUnidad, 0, QStringLiteral("1"));
        // Folios 4 to 12 vary only EDAD and CVEEDAD to cover the GPO_QUIN age groups.
        hoja(db, QStringLiteral("00000004"), kUnidad, 0, QStringLiteral("3"));
        hoja(db, QStringLiteral("00000005"), kUnidad, 11, QStringLiteral("2"));
        hoja(db, QStringLiteral("00000006"), kUnidad, 4, QStringLiteral("3"));
        hoja(db, QStringLiteral("00000007"), kUnidad, 64, QStringLiteral("3"));
        hoja(db, QStringLiteral("00000008"), kUnidad, 65, QStringLiteral("3"));
        hoja(db, QStringLiteral("00000009"), kUnidad, 999, QStringLiteral("3"));
        hoja(db, QStringLiteral("00000010"), kUnidad, 99, QStringLiteral("2"));
        // Age 99 with CVEEDAD 9 is expected as "NE", while 30 with CVEEDAD 9 below is expected as
        // a single space.
        hoja(db, QStringLiteral("00000011"), kUnidad, 99, QStringLiteral("9"));
        hoja(db, QStringLiteral("00000012"), kUnidad, 30, QStringLiteral("9"));
        // Covered through its principal condition, and named by the kUnidad physician holding
        // cédula 333.
        hoja(db, QStringLiteral("00000013"), kUnidad, 30, QStringLiteral("3"), QStringLiteral("Z991"),
             QStringLiteral("333"));
        hoja(db, QStringLiteral("00000014"), kUnidad, 30, QStringLiteral("3"), QStringLiteral("A000"),
             QStringLiteral("444"));
        // Folio 14 has principal A000 and is covered only through its second listed condition,
        // Z991.
        hijo(db, "AFECCIONES", "NUMAFEC, AFEC", QStringLiteral("00000014"), kUnidad, {1, QStringLiteral("A000")});
        hijo(db, "AFECCIONES", "NUMAFEC, AFEC", QStringLiteral("00000014"), kUnidad, {2, QStringLiteral("Z991")});
        hoja(db, QStringLiteral("00000015"), kUnidad, 30, QStringLiteral("3"), QStringLiteral("A000"),
             QStringLiteral("111"));
        // Folio 15 is covered only through procedure 9991.
        hijo(db, "PROCEDIMIENTOS", "NUMPROMED, PROMED", QStringLiteral("00000015"), kUnidad, {1, QStringLiteral("9991")});
        hoja(db, QStringLiteral("00000016"), kUnidad, 30, QStringLiteral("3"));
        // Folio 16 has nothing covered; XXXX has no catalog row and is still expected to be
        // exported, with null PROMED and TIPO.
        hijo(db, "PROCEDIMIENTOS", "NUMPROMED, PROMED", QStringLiteral("00000016"), kUnidad, {1, QStringLiteral("9992")});
        hijo(db, "PROCEDIMIENTOS", "NUMPROMED, PROMED", QStringLiteral("00000016"), kUnidad, {2, QStringLiteral("XXXX")});
        hijo(db, "PROCEDIMIENTOS", "NUMPROMED, PROMED", QStringLiteral("00000016"), kUnidad, {3, QStringLiteral("9993")});
        hijo(db, "INTERCONSULTAS", "CEDULA", QStringLiteral("00000016"), kUnidad, {QStringLiteral("111")});
        // The padded cédula is still expected to match physician 222 of kUnidad.
        hijo(db, "INTERCONSULTAS", "CEDULA", QStringLiteral("00000016"), kUnidad, {QStringLiteral(" 222 ")});

        // The prompter records messages; ultimoTexto explains a failed run.
        ui::ScriptedPrompter p;
        exchange::TablaDinamica t(fx_->estado(), p);
        // Two runs: the second replaces the first.
        QVERIFY2(t.GeneraTablaDinamica(), qPrintable(p.ultimoTexto()));
        // The counts in cadaRenglonUnaVez show the second run replaced the first rather than
        // appending to it.
        QVERIFY2(t.GeneraTablaDinamica(), qPrintable(p.ultimoTexto()));
        // One message per run.
        QCOMPARE(p.mensajes().size(), 2);
        w_ = std::make_unique<db::Database>(QStringLiteral("trabajo"));
        // The file is opened only after both runs have finished writing it.
        QVERIFY(w_->openPlain(t.rutaTrabajo()));
    }

    void cleanupTestCase()
    {
        // Closes the work database before the fixture is torn down.
        w_.reset();
        fx_.reset();
    }

    void tablasEnOrden()
    {
        const QStringList esperadas = {
            "CatNovek", "Medicos", "CatLocal", "CatMpo", "CatEstados", "CatJurisd", "CatTipoEdad", "CatSexo",
            "CatDerec", "CatTipoCama", "CatTipoVelmoria", "CatMotAtencionVel", "CATCIE10", "CatTipoAccid",
            "CatLugarAcc", "CATCIE9MC", "CatMeses", "CatMedicamento", "CatEnviado", "CatSiNo", "CatIRA",
            "VELMORIAS_DAT", "AFECCIONES_DAT", "PROCEDIMIENTOS_DAT", "INTERCONSULTAS_DAT"};
        QStringList tablas;
        // Ordering sqlite_master by rowid gives creation order: the catalogs, then the four _DAT
        // tables.
        QSqlQuery q = w_->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        while (q.next())
            tablas << q.value(0).toString();
        QCOMPARE(tablas, esperadas);
        const QStringList columnas = w_->columns(QStringLiteral("VELMORIAS_DAT"));
        // 38 columns, with GPO_QUIN at index 16 and MORVEL last.
        QCOMPARE(columnas.size(), 38);
        QCOMPARE(columnas.first(), QStringLiteral("NOVEK"));
        QCOMPARE(columnas.at(16), QStringLiteral("GPO_QUIN"));
        QCOMPARE(columnas.last(), QStringLiteral("MORVEL"));
        // CATCIE10 is copied whole, including the two rows added in initTestCase.
        QCOMPARE(w_->scalar(QStringLiteral("SELECT count(*) FROM CATCIE10")),
                 fx_->db().scalar(QStringLiteral("SELECT count(*) FROM CATCIE10")));
    }

    // Two runs hold each sheet and child row once.
    void cadaRenglonUnaVez()
    {
        // Sixteen hoja calls give sixteen sheets; a duplicated run would double these counts.
        QCOMPARE(w_->scalar(QStringLiteral("SELECT count(*) FROM VELMORIAS_DAT")).toInt(), 16);
        QCOMPARE(w_->scalar(QStringLiteral("SELECT count(DISTINCT FOLIO) FROM VELMORIAS_DAT")).toInt(), 16);
        QCOMPARE(w_->scalar(QStringLiteral("SELECT count(*) FROM AFECCIONES_DAT")).toInt(), 2);
        // Four procedures, including the uncatalogued XXXX row.
        QCOMPARE(w_->scalar(QStringLiteral("SELECT count(*) FROM PROCEDIMIENTOS_DAT")).toInt(), 4);
        QCOMPARE(w_->scalar(QStringLiteral("SELECT count(*) FROM INTERCONSULTAS_DAT")).toInt(), 2);
        // Each sheet's CONTADOR is 1, so the sum equals the row count.
        QCOMPARE(w_->scalar(QStringLiteral("SELECT sum(CONTADOR) FROM VELMORIAS_DAT")).toInt(), 16);
        // No .tmp file may be left in the data folder after the runs.
        QVERIFY(!QDir(fx_->estado().RutaDatos()).entryList({QStringLiteral("*.tmp")}, QDir::Files).size());
    }

    void descripciones_data()
    {
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QVariant>("esperado");
        // Stands for an expected SQL NULL.
        const QVariant nulo;
        // UTF-8 keeps the accent in "HOSPITALIZACIÓN".
        const auto s = [](const char* t) { return QVariant(QString::fromUtf8(t)); };
        QTest::addRow("unit missing: name") << "00000001" << "UNIDAD" << nulo;
        QTest::addRow("unit missing: state code") << "00000001" << "EDO_ATEN_COD" << nulo;
        QTest::addRow("unit missing: state") << "00000001" << "EDO_ATEN" << nulo;
        QTest::addRow("unit missing: locality") << "00000001" << "LOC_ATEN" << nulo;
        // Unit name truncated to its first 40 characters.
        QTest::addRow("unit name cut at 40") << "00000003" << "UNIDAD" << s("HOSPITAL GENERAL DE SAN MIGUEL DE LOS LL");
        QTest::addRow("unit state") << "00000003" << "EDO_ATEN" << s("36-SAN MIGUEL DE LOS LLANOS");
        QTest::addRow("unit municipality") << "00000003" << "MPO_ATEN" << s("001-SAN MIGUEL DE LOS LLANOS");
        QTest::addRow("municipality missing") << "00000002" << "MUN_RESIDE" << nulo;
        QTest::addRow("municipality code kept") << "00000002" << "MUN_RESIDE_COD" << s("999");
        // With no catalog row, the code is followed by a space and no description.
        QTest::addRow("destination missing") << "00000002" << "ENVIADOA" << s("8 ");
        QTest::addRow("destination") << "00000003" << "ENVIADOA" << s("1 HOSPITALIZACIÓN");
        QTest::addRow("principal missing") << "00000002" << "AFECPRIN" << s("X9X9 ");
        QTest::addRow("principal") << "00000003" << "AFECPRIN" << s("A000 SIN MARCA");
        QTest::addRow("age unit") << "00000003" << "CVEEDAD" << s("DIAS");
        QTest::addRow("sex") << "00000003" << "SEXO" << s("MUJER");
        QTest::addRow("month") << "00000003" << "MES" << s("MARZO");
        QTest::addRow("mp") << "00000003" << "MP" << s("2 NO");
        QTest::addRow("responsible in another unit only") << "00000015" << "NOMBRE_MEDICO_RESPONSABLE"
                                                          << s("111-DRA OTRA UNIDAD");
        QTest::addRow("responsible of the sheet's unit wins") << "00000013" << "NOMBRE_MEDICO_RESPONSABLE"
                                                              << s("333-DR DE LA UNIDAD");
        // Neither unit is kUnidad, so the lower unit code, MLSSA000025, supplies the name.
        QTest::addRow("responsible of the lowest unit") << "00000014" << "NOMBRE_MEDICO_RESPONSABLE" << s("444-DR A");
        QTest::addRow("responsible not registered") << "00000003" << "NOMBRE_MEDICO_RESPONSABLE" << nulo;
        QTest::addRow("0 hours") << "00000002" << "GPO_QUIN" << s("< A 1");
        QTest::addRow("0 days") << "00000003" << "GPO_QUIN" << s("< A 1");
        QTest::addRow("0 years") << "00000004" << "GPO_QUIN" << s("< A 1");
        QTest::addRow("11 months") << "00000005" << "GPO_QUIN" << s("< A 1");
        QTest::addRow("4 years") << "00000006" << "GPO_QUIN" << s("01 A 04");
        QTest::addRow("64 years") << "00000007" << "GPO_QUIN" << s("45 A 64");
        QTest::addRow("65 years") << "00000008" << "GPO_QUIN" << s("65 Y MAS");
        QTest::addRow("999 years") << "00000009" << "GPO_QUIN" << s("NE");
        QTest::addRow("99 months not recorded") << "00000010" << "GPO_QUIN" << s("NE");
        QTest::addRow("99 unit 9 not recorded") << "00000011" << "GPO_QUIN" << s("NE");
        // A single space, unlike the "NE" of age 99.
        QTest::addRow("30 unit 9") << "00000012" << "GPO_QUIN" << s(" ");
        QTest::addRow("unit missing, 30 years") << "00000001" << "GPO_QUIN" << s("25 A 44");
        QTest::addRow("covered principal") << "00000013" << "MORVEL" << s("Si");
        QTest::addRow("covered listed condition") << "00000014" << "MORVEL" << s("Si");
        QTest::addRow("covered procedure") << "00000015" << "MORVEL" << s("Si");
        QTest::addRow("nothing covered") << "00000016" << "MORVEL" << s("No");
        // CONTADOR is compared through toString, so 1 matches "1".
        QTest::addRow("counter") << "00000016" << "CONTADOR" << QVariant(1);
    }

    void descripciones()
    {
        QFETCH(QString, folio);
        QFETCH(QString, columna);
        QFETCH(QVariant, esperado);
        const QVariant v = valor(QStringLiteral("VELMORIAS_DAT"), columna, folio);
        // Null-ness is compared first because a null QVariant and an empty string both convert to
        // "".
        QCOMPARE(v.isNull(), esperado.isNull());
        if (!esperado.isNull())
            QCOMPARE(v.toString(), esperado.toString());
    }

    void hijos()
    {
        const QString f = QStringLiteral("00000016");
        QCOMPARE(valor(QStringLiteral("PROCEDIMIENTOS_DAT"), QStringLiteral("TIPO"), f,
                       QStringLiteral("AND PROMED_COD = '9992'")).toString(), QStringLiteral("TERAPEUTICO"));
        QCOMPARE(valor(QStringLiteral("PROCEDIMIENTOS_DAT"), QStringLiteral("TIPO"), f,
                       QStringLiteral("AND PROMED_COD = '9993'")).toString(), QStringLiteral("DIAGNOSTICO"));
        QCOMPARE(valor(QStringLiteral("PROCEDIMIENTOS_DAT"), QStringLiteral("TIPO"), QStringLiteral("00000015"))
                     .toString(), QStringLiteral("QUIRURGICO"));
        QCOMPARE(valor(QStringLiteral("PROCEDIMIENTOS_DAT"), QStringLiteral("PROMED"), f,
                       QStringLiteral("AND PROMED_COD = '9992'")).toString(), QStringLiteral("9992-TERAPIA"));
        QVERIFY(valor(QStringLiteral("PROCEDIMIENTOS_DAT"), QStringLiteral("PROMED"), f,
                      QStringLiteral("AND PROMED_COD = 'XXXX'")).isNull());
        QVERIFY(valor(QStringLiteral("PROCEDIMIENTOS_DAT"), QStringLiteral("TIPO"), f,
                      QStringLiteral("AND PROMED_COD = 'XXXX'")).isNull());
        // A consulting physician is named only from the sheet's own unit.
        QVERIFY(valor(QStringLiteral("INTERCONSULTAS_DAT"), QStringLiteral("NOMBRE_MEDICO"), f,
                      QStringLiteral("AND CEDULA_COD = '111'")).isNull());
        // trim() is needed because the stored code may keep the padding given in initTestCase.
        QCOMPARE(valor(QStringLiteral("INTERCONSULTAS_DAT"), QStringLiteral("NOMBRE_MEDICO"), f,
                       QStringLiteral("AND trim(CEDULA_COD) = '222'")).toString(), QStringLiteral("DR PROPIO"));
        // SQLite column names ignore case, so Afec and NumAfec match however the export spelled
        // them.
        QCOMPARE(valor(QStringLiteral("AFECCIONES_DAT"), QStringLiteral("Afec"), QStringLiteral("00000014"),
                       QStringLiteral("AND NumAfec = 2")).toString(), QStringLiteral("Z991"));
    }

    // The year database is only read: no table of the export is left in it.
    void baseDelAnoIntacta()
    {
        // The export must write its tables only to the work file.
        QVERIFY(!fx_->db().hasTable(QStringLiteral("VELMORIAS_DAT")));
        // The sixteen sheets are still there after both runs.
        QCOMPARE(fx_->db().scalar(QStringLiteral("SELECT count(*) FROM VELMORIAS")).toInt(), 16);
    }
};

// Runs the tests with a QCoreApplication; the moc include below is required because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstTablaDinamica)
#include "tst_tabla_dinamica.moc"
