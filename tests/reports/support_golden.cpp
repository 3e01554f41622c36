/*
 * Test helpers: golden-file comparison of report text, and an optional PDF copy of a job.
 */
#include "support_golden.h"

#include "fixture.h"

#include <QDir>

namespace vel::test {

void comparaGolden(const QString& nombre, const QString& texto)
{
    comparaConGolden(QDir(rutaFuentes()).filePath(QStringLiteral("tests/reports/golden/") + nombre + QStringLiteral(".txt")),
                     texto);
}

void escribePdf(const report::ReportJob& job)
{
    // Unset or empty writes nothing; the file takes the template's name.
    const QString dir = qEnvironmentVariable("VELMORIAS_PDF_DIR");
    if (!dir.isEmpty())
        job.toPdf(QDir(dir).filePath(job.templateName() + QStringLiteral(".pdf")));
}

} // namespace vel::test
