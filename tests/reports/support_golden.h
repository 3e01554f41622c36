#pragma once

#include "report/reporte.h"

#include <QString>

namespace vel::test {

// Compares a report's text with tests/reports/golden/<nombre>.txt
// (VELMORIAS_REGENERA_GOLDEN=1 writes the file instead).
void comparaGolden(const QString& nombre, const QString& texto);

// For a look at the pages: VELMORIAS_PDF_DIR=/tmp writes the job as PDF too.
void escribePdf(const report::ReportJob& job);

} // namespace vel::test
