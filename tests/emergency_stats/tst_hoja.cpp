// The statistics sheet of the counts fixture against its golden plain-text
// rendering (tests/emergency_stats/golden). After a deliberate change of the
// template:
//     VELMORIAS_REGENERA_GOLDEN=1 ctest -R '^emergency_stats\.tst_hoja'

#include "emergency_stats/estadistica.h"
#include "emergency_stats/reporte_velmorias.h"
#include "report/documento.h"
#include "fixture.h"
#include "support_fixture_conteos.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vel;
using namespace vel::emergency_stats;

namespace {
QString salidaDe(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A line that is a label followed by figures (and maybe a cell that spans
// the rows below, which is left aside).
struct FilaDeCifras {
    QString etiqueta;
    QStringList cifras;
};

QList<FilaDeCifras> filasDeCifras(const QString& texto, const QRegularExpression& separador)
{
    static const QRegularExpression cifra(QStringLiteral("^[0-9.,%]+$"));
    QList<FilaDeCifras> r;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QStringList celdas = linea.trimmed().split(separador, Qt::SkipEmptyParts);
        qsizetype n = 1;
        while (n < celdas.size() && cifra.match(celdas[n]).hasMatch())
            ++n;
        if (n > 1 && !cifra.match(celdas.front()).hasMatch())
            r.append({celdas.front(), celdas.mid(1, n - 1)});
    }
    return r;
}
} // namespace

class TstHoja : public QObject {
    Q_OBJECT

    std::unique_ptr<test::Fixture> fx_;
    ResultadoVelmorias r_;

    report::ReportJob job()
    {
        report::ReportJob j = trabajoVelmorias(fx_->estado(), r_, textoCama(TipoCama::Todos),
                                               QStringLiteral("Del: 01/01/2004 Al 31/12/2004"), QStringLiteral("MLSSA000013"));
        j.setFechaImpresion(QDate(2004, 12, 31));
        return j;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        fx_ = std::make_unique<test::Fixture>();
        db::Database& db = fx_->db();
        db::Transaction t(db);
        test::catalogaProcedimientos(db);
        int folio = 1;
        for (const test::ClaseHoja& c : test::kClases)
            folio = test::guardaClase(db, c, folio);
        t.commit();
        OpcionesVelmorias op;
        op.unidades = {QStringLiteral("MLSSA000013")};
        EstadisticaVelmorias calculo(db);
        r_ = calculo.calcula(seleccion(op, std::nullopt, std::nullopt));
    }

    void igualAlGolden()
    {
        const QString texto = job().toText();
        const QString ruta = QDir(test::rutaFuentes()).filePath(QStringLiteral("tests/emergency_stats/golden/rptVelmorias.txt"));
        test::comparaConGolden(ruta, texto);
    }

    // Every figure of the sheet shows once, and the sheet is landscape.
    void cadaCifraUnaVez()
    {
        const QString plantilla = QDir(fx_->estado().rutaReportes()).filePath(QStringLiteral("rptVelmorias.html"));
        QFile f(plantilla);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains(QLatin1String("content=\"horizontal\"")));
        for (int i = 0; i < kNumFormulas; ++i) {
            if (esHueco(i))
                continue;
            const QString marca = QStringLiteral("{{%1}}").arg(nombreFormula(i));
            QCOMPARE(html.count(marca), 1);
        }
        for (const char* n : {"{{Cama}}", "{{Periodo}}", "{{Unidad}}"})
            QCOMPARE(html.count(QLatin1String(n)), 1);
    }

    // A value the template asks for and the job lacks is named, never blank.
    void valorFaltante()
    {
        report::ReportJob j = job();
        report::ReportJob sin;
        sin.setReportesDir(j.reportesDir());
        sin.setTemplate(j.templateName());
        for (auto it = j.params().cbegin(); it != j.params().cend(); ++it)
            if (it.key() != QLatin1String("lnObsUCA"))
                sin.setParam(it.key(), it.value());
        try {
            sin.toText();
            QFAIL("no error");
        } catch (const report::ReportError& e) {
            QVERIFY2(e.message().contains(QLatin1String("lnObsUCA")), qPrintable(e.message()));
        }
    }

    // The sheet printed: landscape pages, numbered, holding the text
    // rendering's titles and figures row by row in its order. With VELMORIAS_PDF_VELMORIAS set the file is
    // kept there for a person to look at.
    void pdf()
    {
        QTemporaryDir dir;
        const QString guarda = qEnvironmentVariable("VELMORIAS_PDF_VELMORIAS");
        const QString salida = guarda.isEmpty() ? dir.filePath(QStringLiteral("rptVelmorias.pdf")) : guarda;
        job().toPdf(salida);
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdfinfo.isEmpty() || pdftotext.isEmpty())
            QSKIP("poppler-utils is not installed");
        const QString info = salidaDe(pdfinfo, {salida});
        const QRegularExpressionMatch tamano =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
        QVERIFY2(tamano.hasMatch(), qPrintable(info));
        QVERIFY2(tamano.captured(1).toDouble() > tamano.captured(2).toDouble(), qPrintable(info));
        const QString lineasPdf = salidaDe(pdftotext, {QStringLiteral("-layout"), salida, QStringLiteral("-")});
        const QString texto = lineasPdf.simplified();
        const QString paginas = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1);
        QVERIFY(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
        // Every word of the sheet is printed, and its rows of figures are the
        // printed ones, in order, figure by figure (a long label may wrap, so
        // its printed line holds its beginning).
        const QString hoja = job().toText();
        for (const QString& palabra : hoja.split(QRegularExpression(QStringLiteral("[\\s|]+")), Qt::SkipEmptyParts))
            QVERIFY2(texto.contains(palabra), qPrintable(QStringLiteral("«%1» is not in the PDF").arg(palabra)));
        const QList<FilaDeCifras> esperadas = filasDeCifras(hoja, QRegularExpression(QStringLiteral(" \\| ")));
        const QList<FilaDeCifras> impresas = filasDeCifras(lineasPdf, QRegularExpression(QStringLiteral("\\s{2,}")));
        QVERIFY(esperadas.size() > 20);
        QCOMPARE(impresas.size(), esperadas.size());
        for (qsizetype i = 0; i < esperadas.size(); ++i) {
            QVERIFY2(esperadas[i].etiqueta.startsWith(impresas[i].etiqueta),
                     qPrintable(impresas[i].etiqueta + QStringLiteral(" / ") + esperadas[i].etiqueta));
            QCOMPARE(impresas[i].cifras, esperadas[i].cifras);
        }
    }
};

QTEST_MAIN(TstHoja)
#include "tst_hoja.moc"
