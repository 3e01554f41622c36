/*
 * Checks the template database that each test::Fixture opens. It covers the exact tables and
 * column order, the order indexes and their NOCASE collation, which tables start empty and which
 * catalogues hold rows, fixed code lists and a sample of named codes. Each slot builds its own
 * Fixture and queries it through hasTable, columns, scalar, rows, exists or query. The data-driven
 * slots take one table or one query per row, so a failure names the table or query it concerns.
 */
#include "fixture.h"

#include "db/database.h"
#include "db/indices.h"

#include <QtTest>

using namespace vel;

// The template is the empty year database every new year starts from.
class TstPlantilla : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void everyTableAndColumn_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columnas");
        // Each row is named after its table. The expected columns are space-separated, and their
        // order is part of the expectation.
        auto t = [](const char* tabla, const char* columnas) { QTest::newRow(tabla) << tabla << columnas; };
        t("VELMORIAS",
          "NOVEK FOLIO CEDULARESP FECHAALTA PATERNO MATERNO NOMBRE CURP EDAD CVEEDAD SEXO ENTRESIDENCIA MUNRESIDENCIA "
          "DERHAB ZAFI ZAFI_DV TIPOVELMORIA MOTATE TIPOCAMA ENVIADOA MP CERTIFICADO AFECPRIN IRA PLANEDA SOBRESEDA "
          "FECHAINGRESO HORASESTANCIA MES_ESTADISTICO HORAINIATE MININIATE HORATERATE MINTERATE FEC_CREA");
        t("AFECCIONES", "NOVEK FOLIO FECHAALTA NUMAFEC AFEC");
        t("PROCEDIMIENTOS", "NOVEK FOLIO FECHAALTA NUMPROMED PROMED");
        t("MEDICAMENTOS", "NOVEK FOLIO FECHAALTA MEDICAPRE");
        t("INTERCONSULTAS", "NOVEK FOLIO FECHAALTA CEDULA");
        t("Medicos", "NOVEK CEDULA NOMBREMED");
        t("BITACORA", "TIPO NOMBRE RUTA FECHA UNIDADES DEFUNCIONES VELMORIAS MEDICOS FECHAINI FECHAFIN CATALOGOS");
        t("CATNOVEK", "NOVEK DESCUNIDAD CEDOCVE CJURCVE CMPOCVE CLOCCVE CVERCVE CINSCVE CTUNCVE CCOMCVE DOMUNIDAD CP "
                      "CORTA_ESTANCIA");
        t("CATESTADOS", "EDO DESCRIP");
        t("CATJURISD", "EDO JUR DESCRIP");
        t("CATMPO", "EDO JUR MPO DESCRIP");
        t("CATLOCAL", "EDO MPO LOC DESCRIP");
        t("SECINS", "CINSCVE CINSDES");
        t("SECTUN", "CTUNCVE CTUNDES");
        t("CATGPOEDAD", "CVEDADI EDADINI CVEDADF EDADFIN AGRUPACION");
        t("CATCIE10", "CAUSA NOMBRE LSEX LINF LSUP TRIV ERRAD NOTSEMANAL NIN NO_CBD A NO_APH NOTDIARIA NINMTOBS "
                      "ACTUALIZAC MORVEL KQ_MORBI KQ_MORTA PRINMORBI PRINMORTA CAPITULO LISTA1 GRUPO1 LISTA5 LGBD190 "
                      "LGBD165");
        t("CATCIE9MC", "CAPITULO CVE_PROC DESCRIP SEXO CVE_EDI EDAD_I CVE_EDF EDAD_F PROCED NIVEL MORVEL");
        t("LISTAUNO", "LISTA1 DESCENFERM GRUPO1");
        t("LISTAQZ", "CAPITULO GRUPO DESCRIP_GRUPO CAUSAS");
        t("LISTACINCO", "LISTA5 DESCRIP");
        t("PRINCAU", "PRINCIPAL DESCRIP CIE10");
        t("GBDMORBI", "LGBD190 DESCGBD PRIN");
        t("GBDMORTA", "LGBD165 ENFERMEDAD PRINCI");
        t("CAPITULO", "IDCAPITULO DESCRIP");
        t("CatMedicamento", "IdMedicamento DESCRIP");
        t("CatTipoEdad", "IdTipoEdad DESCRIP");
        t("CatSexo", "IdSexo DESCRIP");
        t("CATDEREC", "LLAVEDER DESCRIP");
        t("CatTipoVelmoria", "IDTipoVelmoria DESCRIP");
        t("CatMotAtencionVel", "IDMOTATE DESCRIP");
        t("CATTIPOCAMA", "IDTIPOCAMA DESTIPOCAMA");
        t("CatEnviado", "IDENVIADO DESCRIP");
        t("CatSiNo", "IDSINO DESCRIP");
        t("CatIRA", "IDIRA DESCRIP");
        t("CatPlanEda", "IDPLAN DESCRIP");
        t("CatSobresEda", "IDSOBRES DESCRIP");
        t("CatMeses", "IDMES MES");
        t("CatTipoProced", "IDTIPOPROCED TIPOPROCED");
        t("CatTipoAccid", "IDTIPOACCID DESCRIP");
        t("CATLUGARACC", "IDLUGARACC DESCRIP");
    }
    void everyTableAndColumn()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, columnas);
        test::Fixture fx;
        // The table's presence is checked first so that a missing table fails with its own name as
        // the message.
        QVERIFY2(fx.db().hasTable(tabla), qPrintable(tabla));
        QStringList actual;
        for (const QString& c : fx.db().columns(tabla))
            actual << c.toUpper();
        QStringList esperadas;
        for (const QString& c : columnas.split(QLatin1Char(' ')))
            esperadas << c.toUpper();
        // Both lists are upper-cased, so letter case is ignored while order and count are kept. An
        // extra, missing or reordered column fails.
        QCOMPARE(actual, esperadas);
    }

    // New years start with the order indexes, made as an old year gets them
    // when it opens; the indexes are NOCASE as their columns are.
    void orderIndexesAsOpeningMakesThem()
    {
        test::Fixture fx;
        for (const db::IndiceOrden& i : db::indicesDeOrden()) {
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                    {i.nombre}).toString(),
                     i.sql);
            const db::RowSet cols = fx.db().rows(QStringLiteral("SELECT coll FROM pragma_index_xinfo(?) WHERE key = 1"),
                                                 {i.nombre});
            QVERIFY(!cols.empty());
            for (const auto& c : cols.rows)
                QCOMPARE(c.front().toString().toUpper(), QStringLiteral("NOCASE"));
        }
        // An empty indicesFaltantes result means a year created from the template has no order
        // index left to add when it opens.
        QVERIFY(db::indicesFaltantes(fx.db()).empty());
    }

    void recordTablesEmptyAndCataloguesFilled()
    {
        test::Fixture fx;
        // The record tables, BITACORA included, must hold zero rows, while each listed catalogue
        // must hold at least one. Tables in neither list get no row-count check in this slot.
        for (const char* t : {"VELMORIAS", "AFECCIONES", "PROCEDIMIENTOS", "MEDICAMENTOS", "INTERCONSULTAS", "Medicos",
                              "BITACORA"})
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 0);
        for (const char* t : {"CATNOVEK", "CATESTADOS", "CATJURISD", "CATMPO", "CATLOCAL", "SECINS", "SECTUN",
                              "CATGPOEDAD", "CATCIE10", "CATCIE9MC", "LISTAUNO", "LISTAQZ", "LISTACINCO", "PRINCAU",
                              "GBDMORBI", "GBDMORTA", "CAPITULO", "CatMedicamento"})
            QVERIFY2(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt() > 0, t);
    }

    void codeTables_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("codigos");
        // Codes are joined with single spaces and compared as exact text, so both the values and
        // their sort order count. CatMeses expects 10 to 12 after 9, which requires IDMES to sort
        // as numbers.
        QTest::newRow("CatSexo") << "SELECT IdSexo FROM CatSexo ORDER BY 1" << "1 2 9";
        QTest::newRow("CatTipoEdad") << "SELECT IdTipoEdad FROM CatTipoEdad ORDER BY 1" << "0 1 2 3 9";
        QTest::newRow("CATDEREC") << "SELECT LLAVEDER FROM CATDEREC ORDER BY 1" << "0 1 2 3 4 5 6 7 8 9 G P";
        QTest::newRow("CatTipoVelmoria") << "SELECT IDTipoVelmoria FROM CatTipoVelmoria ORDER BY 1" << "1 2 3";
        QTest::newRow("CatMotAtencionVel") << "SELECT IDMOTATE FROM CatMotAtencionVel ORDER BY 1" << "1 2 3 4 9";
        QTest::newRow("CATTIPOCAMA") << "SELECT IDTIPOCAMA FROM CATTIPOCAMA ORDER BY 1" << "1 2 3 9";
        QTest::newRow("CatEnviado") << "SELECT IDENVIADO FROM CatEnviado ORDER BY 1" << "1 2 3 4 5 6 7 9";
        QTest::newRow("CatPlanEda") << "SELECT IDPLAN FROM CatPlanEda ORDER BY 1" << "A B C";
        QTest::newRow("CatMeses") << "SELECT IDMES || '=' || MES FROM CatMeses ORDER BY IDMES"
                                  << "1=ENERO 2=FEBRERO 3=MARZO 4=ABRIL 5=MAYO 6=JUNIO 7=JULIO 8=AGOSTO "
                                     "9=SEPTIEMBRE 10=OCTUBRE 11=NOVIEMBRE 12=DICIEMBRE";
        QTest::newRow("age units 0-3") << "SELECT DESCRIP FROM CatTipoEdad WHERE IdTipoEdad < '4' ORDER BY IdTipoEdad"
                                       << "HORAS DIAS MESES AÑOS";
        QTest::newRow("states 09 and 36") << "SELECT EDO FROM CATESTADOS WHERE EDO IN ('09','36') ORDER BY 1" << "09 36";
    }
    void codeTables()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, codigos);
        test::Fixture fx;
        QStringList actual;
        // Column 0 of every row is collected. An empty result joins to an empty string and fails
        // against any expected list.
        QSqlQuery q = fx.db().query(consulta);
        while (q.next())
            actual << q.value(0).toString();
        QCOMPARE(actual.join(QLatin1Char(' ')), codigos);
    }

    void namedCodesExist()
    {
        test::Fixture fx;
        // Each listed code must appear in its catalogue, and the failure message names the missing
        // code.
        for (const char* c : {"A09X", "J069", "J189", "O800", "I460", "Z301", "Z302"})
            QVERIFY2(fx.db().exists(QStringLiteral("SELECT 1 FROM CATCIE10 WHERE CAUSA = ?"), {QString::fromLatin1(c)}), c);
        for (const char* c : {"5411", "5121", "5122", "6839", "6849", "4709", "6971", "6632", "6639"})
            QVERIFY2(fx.db().exists(QStringLiteral("SELECT 1 FROM CATCIE9MC WHERE CVE_PROC = ?"), {QString::fromLatin1(c)}), c);
        // Every establishment sits in the geography it names.
        QCOMPARE(fx.db().scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM CATNOVEK n WHERE NOT EXISTS (SELECT 1 FROM CATMPO m "
                     "WHERE m.EDO = n.CEDOCVE AND m.MPO = n.CMPOCVE)")).toInt(), 0);
        // At least one establishment key must be exactly 11 characters long; this query does not
        // require it of every row.
        QVERIFY(fx.db().exists(QStringLiteral("SELECT 1 FROM CATNOVEK WHERE length(NOVEK) = 11")));
    }
};

// The tests run without a GUI application. The .moc include is needed because the class with
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstPlantilla)
#include "tst_plantilla.moc"
