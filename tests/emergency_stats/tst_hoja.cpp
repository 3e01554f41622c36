// The statistics sheet of the counts fixture against its golden plain-text
// rendering (tests/emergency_stats/golden). After a deliberate change of the
// template:
//     VELMORIAS_REGENERA_GOLDEN=1 ctest -R '^emergency_stats\.tst_hoja'

#include "emergency_stats/estadistica.h"
#include "emergency_stats/reporte_velmorias.h"
#include "report/documento.h"
#include "fixture.h"
#include "support_fixture_conteos.h"

#include <QtTest>

using namespace vel;
using namespace vel::emergency_stats;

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

    void pdf()
    {
        const QString salida = qEnvironmentVariable("VELMORIAS_PDF_VELMORIAS");
        if (salida.isEmpty())
            QSKIP("set VELMORIAS_PDF_VELMORIAS to a file to look at the sheet");
        job().toPdf(salida);
    }
};

QTEST_MAIN(TstHoja)
#include "tst_hoja.moc"
