/*
 * Runs a Python script from the source tree over a workbook and turns its JSON output into lists
 * of cell kinds, per sheet and per column. fechasFueraDeLugar then checks one sheet's kinds
 * against the columns that should hold dates.
 */
#include "celdas_xlsx.h"

#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>

namespace vel::test {

QMap<QString, ClasesDeHoja> clasesDeCeldas(const QString& xlsx, const QStringList& hojas, QString* error)
{
    // The system interpreter is used when present; otherwise python3 is looked up on PATH.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    QProcess p;
    p.start(python, QStringList{QDir(rutaFuentes()).filePath(QStringLiteral("tests/support/celdas_xlsx.py")), xlsx}
                        + hojas);
    QMap<QString, ClasesDeHoja> r;
    // Waits up to two minutes. A timeout, a crash or a nonzero exit returns the empty map, with
    // the process error and stderr in *error.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("openpyxl could not read %1: %2%3")
                     .arg(xlsx, p.errorString(), QString::fromUtf8(p.readAllStandardError()));
        return r;
    }
    // Output is read as {sheet: {column: [kinds]}}. Output that is not a JSON object yields an
    // empty map and a cleared error.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (auto h = o.begin(); h != o.end(); ++h) {
        const QJsonObject cols = h.value().toObject();
        for (auto c = cols.begin(); c != cols.end(); ++c) {
            QStringList clases;
            for (const QJsonValue& v : c.value().toArray())
                clases << v.toString();
            r[h.key()][c.key()] = clases;
        }
    }
    error->clear();
    return r;
}

QStringList fechasFueraDeLugar(const ClasesDeHoja& hoja, const QStringList& fechas)
{
    QStringList r;
    // A date column passes only when its single kind is the date kind. A column absent from the
    // sheet reads as an empty list and is reported too.
    for (const QString& c : fechas)
        if (hoja.value(c) != QStringList{kCeldaFecha})
            r << QStringLiteral("%1: %2").arg(c, hoja.value(c).join(QLatin1Char(',')));
    // Any other column with a kind that contains "datetime|", in any format, is reported.
    for (auto it = hoja.begin(); it != hoja.end(); ++it)
        if (!fechas.contains(it.key()) && !it.value().filter(QStringLiteral("datetime|")).isEmpty())
            r << QStringLiteral("%1: %2").arg(it.key(), it.value().join(QLatin1Char(',')));
    return r;
}

} // namespace vel::test
