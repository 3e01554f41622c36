/*
 * Checks, byte for byte, the fixed-width query file that codificaConsulta writes and
 * decodificaConsulta reads back. filtroEjemplo builds one sheets-mode filter whose value and
 * criterion need the CP1252 enye and euro. Several tests encode it, sometimes change a field or a
 * single byte, and decode it again, either as a filter or as an export. The data-driven pairs push
 * limits and damaged files through the same two calls and compare the exact Spanish error text.
 * The last tests exercise the extension rule for save paths and the CP1252 tables, aCp1252 and
 * deCp1252, on their own.
 */
#include "fixture.h"
#include "queries/archivo_consulta.h"
#include "queries/cp1252.h"

#include <QtTest>

using namespace vel;
using namespace vel::queries;

namespace {
// Pads b on the right with spaces to ancho bytes, which is how each fixed field is laid out;
// relleno("=", 4) gives "=" followed by three blanks.
QByteArray relleno(const QByteArray& b, int ancho) { return b + QByteArray(ancho - b.size(), ' '); }

// The criterion has two leading blanks, two trailing blanks and a bare LF, so the encoder's
// trimming and its line-end conversion both show up in the bytes. The value holds Ñ and €, and
// each must come out as one CP1252 byte.
ArchivoConsulta filtroEjemplo()
{
    ArchivoConsulta a;
    a.modo = Modo::Hojas;
    a.tipo = ArchivoConsulta::kFiltro;
    a.campo = QStringLiteral("U.PATERNO");
    a.operador = QStringLiteral("=");
    a.valor = QStringLiteral("PEÑA €");
    a.criterio = QStringLiteral("  U.PATERNO = 'PEÑA €'\nAnd U.SEXO = '2'  ");
    return a;
}
} // namespace

class TstArchivoConsulta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void bytesDelFiltro()
    {
        // Written out by hand: positions, blanks, CP1252 bytes, CR LF inside and at the end.
        const QByteArray esperado = QByteArray("54") + relleno("U.PATERNO", 30) + relleno("=", 4)
            + relleno("PE\xD1" "A \x80", 100)
            + relleno("U.PATERNO = 'PE\xD1" "A \x80'\r\nAnd U.SEXO = '2'", 1000) + "\r\n";
        // 2 + 30 + 4 + 100 + 1000 + 2 = 1138. That is the two leading bytes, then field, operator,
        // value and criterion at their fixed widths, then the closing CR LF.
        QCOMPARE(esperado.size(), 1138);
        const CodificaResultado r = codificaConsulta(filtroEjemplo());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.bytes, esperado);

        // Decoding returns the criterion trimmed, with LF again in place of CR LF, and returns
        // field and value without their padding.
        const DecodificaResultado d = decodificaConsulta(r.bytes, true, Modo::Hojas);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.archivo.campo, QStringLiteral("U.PATERNO"));
        QCOMPARE(d.archivo.valor, QStringLiteral("PEÑA €"));
        QCOMPARE(d.archivo.criterio, QStringLiteral("U.PATERNO = 'PEÑA €'\nAnd U.SEXO = '2'"));
    }

    void bytesDeExportacion()
    {
        ArchivoConsulta a;
        a.tipo = 2;
        a.campo = QStringLiteral("U.EDAD");
        a.operador = QStringLiteral(">");
        a.valor = QStringLiteral("5");
        a.campos = {QStringLiteral("EDAD")};
        const CodificaResultado r = codificaConsulta(a);
        QVERIFY(r.ok());
        // 1139 + 5 + 2 breaks down as follows. First come the 1136 bytes of the filter fields,
        // with the criterion all blanks here. Then a three-byte name count "1  ", then "EDAD,"
        // with its comma, then CR LF. Unlike a filter, no CR LF follows the criterion.
        QCOMPARE(r.bytes.size(), 1139 + 5 + 2);
        QCOMPARE(r.bytes.mid(1136), QByteArray("1  EDAD,\r\n"));
        // The first byte is '5' again, and the second byte is the type digit, 2 here.
        QCOMPARE(r.bytes.left(2), QByteArray("52"));
        const DecodificaResultado d = decodificaConsulta(r.bytes, false, Modo::Hojas);
        QVERIFY(d.ok());
        QCOMPARE(d.archivo.tipo, 2);
        QCOMPARE(d.archivo.campos, QStringList{QStringLiteral("EDAD")});
    }

    void rechazosAlGrabar_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<bool>("acepta");
        // The 1000-byte criterion limit counts the CR LF that an LF becomes. 998 letters plus LF
        // make exactly 1000 bytes; 999 letters plus LF make 1001.
        QTest::addRow("criteria 1000 with CR LF") << "" << QString(998, QLatin1Char('a')) + QLatin1Char('\n') << true;
        QTest::addRow("criteria 1001 with CR LF") << "" << QString(999, QLatin1Char('a')) + QLatin1Char('\n') << false;
        QTest::addRow("criteria 1200") << "" << QString(1200, QLatin1Char('a')) << false;
        QTest::addRow("value 100") << QString(100, QLatin1Char('v')) << "" << true;
        QTest::addRow("value 101") << QString(101, QLatin1Char('v')) << "" << false;
        // Ω has no CP1252 byte, while € and Ñ each have one.
        QTest::addRow("outside the code page") << "Ω" << "" << false;
        QTest::addRow("euro and enye") << "€Ñ" << "" << true;
    }

    void rechazosAlGrabar()
    {
        QFETCH(QString, valor);
        QFETCH(QString, criterio);
        QFETCH(bool, acepta);
        ArchivoConsulta a = filtroEjemplo();
        a.valor = valor;
        a.criterio = criterio;
        const CodificaResultado r = codificaConsulta(a);
        QCOMPARE(r.ok(), acepta);
        // A refusal yields no bytes at all and a non-empty error; an acceptance always yields
        // bytes.
        QCOMPARE(r.bytes.isEmpty(), !acepta);
        if (!acepta)
            QVERIFY(!r.error.isEmpty());
    }

    void rechazosAlCargar_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("filtro");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("mensaje");
        // exporta has type 0 and two names, so the count at byte 1136 reads '2'. cie is the same
        // filter marked Modo::Cie10 and using an ICD-10 field.
        const QByteArray filtro = codificaConsulta(filtroEjemplo()).bytes;
        ArchivoConsulta e = filtroEjemplo();
        e.tipo = 0;
        e.campos = {QStringLiteral("EDAD"), QStringLiteral("AFEC")};
        const QByteArray exporta = codificaConsulta(e).bytes;
        ArchivoConsulta c = filtroEjemplo();
        c.modo = Modo::Cie10;
        c.campo = QStringLiteral("CAUSA");
        const QByteArray cie = codificaConsulta(c).bytes;
        const QString velm = QStringLiteral("La consulta seleccionada no corresponde a VELMORIAS, verifique por favor......");
        const QString inc = QStringLiteral("El archivo de consulta está incompleto o dañado, verifique por favor......");
        // The rows cast 5 and 2 to Modo for the sheets side and the ICD-10 side. An empty file
        // draws the same VELMORIAS message as an ICD-10 file read over sheets.
        QTest::addRow("empty") << QByteArray() << true << 5 << velm;
        QTest::addRow("export in filter") << exporta << true << 5
                                          << "La consulta seleccionada no corresponde a FILTROS, verifique por favor......";
        QTest::addRow("filter in export") << filtro << false << 5
                                          << "La consulta seleccionada no corresponde a EXPORTAR, verifique por favor......";
        QTest::addRow("icd10 file over sheets") << cie << true << 5 << velm;
        QTest::addRow("sheets file over icd10") << filtro << true << 2
                                                << "La consulta seleccionada no corresponde a CATCIE10, verifique por favor......";
        // Cut at 700 bytes, the criterion is short. Cut at 1136, every field is whole but the
        // closing CR LF is gone. Both count as incomplete.
        QTest::addRow("truncated") << filtro.left(700) << true << 5 << inc;
        QTest::addRow("no line end") << filtro.left(1136) << true << 5 << inc;
        QTest::addRow("foreign") << QByteArray("5\x00\x01garbage", 10) << false << 5 << inc;
        QByteArray malo = exporta;
        // The replacement keeps the byte length, so only the unknown name, quoted in «», can cause
        // the refusal.
        malo.replace("AFEC,", "X);D,");
        QTest::addRow("unknown export field") << malo << false << 5
                                              << "El archivo de consulta nombra un campo que no se puede exportar («X);D»)";
        QByteArray doble = exporta;
        // A name that appears twice is refused with the same message as an unknown one.
        doble.replace("AFEC,", "EDAD,");
        QTest::addRow("field twice") << doble << false << 5
                                     << "El archivo de consulta nombra un campo que no se puede exportar («EDAD»)";
        QByteArray cuenta = exporta;
        // A count of five with only two names after it is read as incomplete, not as an unknown
        // field.
        cuenta[1136] = '5';
        QTest::addRow("count larger than names") << cuenta << false << 5 << inc;
    }

    void rechazosAlCargar()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, filtro);
        QFETCH(int, modo);
        QFETCH(QString, mensaje);
        const DecodificaResultado d = decodificaConsulta(bytes, filtro, Modo(modo));
        QCOMPARE(d.error, mensaje);
    }

    void tipoEnBlancoEsSqlite()
    {
        ArchivoConsulta e = filtroEjemplo();
        e.tipo = 0;
        e.campos = {QStringLiteral("EDAD")};
        QByteArray b = codificaConsulta(e).bytes;
        // A blank type byte decodes as type 0 when the file is loaded as an export, but the filter
        // loader refuses it.
        b[1] = ' ';
        const DecodificaResultado d = decodificaConsulta(b, false, Modo::Hojas);
        QVERIFY(d.ok());
        QCOMPARE(d.archivo.tipo, 0);
        QVERIFY(!decodificaConsulta(b, true, Modo::Hojas).ok());
    }

    void extension_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("esperada");
        // With no extension ".sql" is appended, an existing .sql in any case is kept, and any
        // other extension gives an empty path. A dot in a folder name is not taken for an
        // extension.
        QTest::addRow("none") << "/d/Consulta" << "/d/Consulta.sql";
        QTest::addRow("any case") << "/d/c.SqL" << "/d/c.SqL";
        QTest::addRow("other") << "/d/c.txt" << "";
        QTest::addRow("dot only in folder") << "/d/mis.consultas/c" << "/d/mis.consultas/c.sql";
    }

    void extension()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, esperada);
        QString error;
        QCOMPARE(rutaConsultaAGuardar(ruta, &error), esperada);
        // The error is set exactly when no path comes back.
        QCOMPARE(error.isEmpty(), !esperada.isEmpty());
    }

    void tablaCp1252()
    {
        QString todo;
        // Every byte from 0x20 up is decoded, except the five that the code page leaves undefined.
        // The encoded text must decode back to the same string.
        for (int b = 0x20; b < 0x100; ++b)
            if (!(b >= 0x80 && b < 0xA0) || !QStringLiteral("\x81\x8D\x8F\x90\x9D").contains(QChar(b)))
                todo += deCp1252(QByteArray(1, char(b)));
        const auto ida = aCp1252(todo);
        QVERIFY(ida.has_value());
        QCOMPARE(deCp1252(*ida), todo);
        // Four characters outside Latin-1 must map to their single bytes in the upper range.
        QCOMPARE(*aCp1252(QStringLiteral("€ŠœŸ")), QByteArray("\x80\x8A\x9C\x9F"));
    }

    // The bytes where Windows-1252 parts from Latin-1, as the code page has
    // them; "" marks the five bytes it leaves undefined.
    void cp1252Alto_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("caracter");
        const char* const pagina[32] = {"€", "",  "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "",  "Ž", "",
                                        "",  "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "",  "ž", "Ÿ"};
        for (int i = 0; i < 32; ++i)
            QTest::addRow("0x%X", 0x80 + i) << 0x80 + i << QString::fromUtf8(pagina[i]);
    }
    void cp1252Alto()
    {
        QFETCH(int, byte);
        QFETCH(QString, caracter);
        const QByteArray b(1, char(byte));
        // An undefined byte decodes to U+FFFD, and the Latin-1 character with the same number has
        // no CP1252 encoding.
        if (caracter.isEmpty()) {
            QCOMPARE(deCp1252(b), QString(QChar(0xFFFD)));
            QVERIFY(!aCp1252(QString(QChar(byte))).has_value());
            return;
        }
        QCOMPARE(caracter.size(), 1);
        QCOMPARE(deCp1252(b), caracter);
        // value_or turns a missing encoding into a plain mismatch with "ninguno" instead of the
        // throw that value() would raise.
        QCOMPARE(aCp1252(caracter).value_or("ninguno"), b);
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstArchivoConsulta)
#include "tst_archivo_consulta.moc"
