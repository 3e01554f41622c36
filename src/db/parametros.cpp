/*
 * Reads and writes the start-up year and state in the per-user settings store. Read values are
 * checked against patterns, so a malformed one keeps the struct's default. Writes are flushed at
 * once through compruebaEscritura, so a failure comes back as a message naming the file.
 */
#include "db/parametros.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace vel::db {

namespace {

QSettings almacen()
{
    return QSettings(QSettings::UserScope, QStringLiteral("VELMORIAS"), QStringLiteral("VELMORIAS"));
}

} // namespace

QString estadoDosDigitos(const QString& estado)
{
    // " 9" trims to "9" and pads to "09". rightJustified does not truncate here, so a text longer
    // than two characters is kept whole.
    return estado.trimmed().rightJustified(2, QLatin1Char('0'));
}

ParamInicio leeParamInicio()
{
    static const QRegularExpression ano(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression estado(QStringLiteral("^[0-9]{1,2}$"));
    ParamInicio p;
    QSettings s = almacen();
    s.beginGroup(QStringLiteral("ParamInicio"));
    const QString a = s.value(QStringLiteral("AnoActual")).toString().trimmed();
    const QString e = s.value(QStringLiteral("EstadoActual")).toString().trimmed();
    // A value that fails the pattern, such as "04" or "20045", leaves p.ano at its default.
    if (ano.match(a).hasMatch())
        p.ano = a;
    if (estado.match(e).hasMatch())
        p.estado = estadoDosDigitos(e);
    return p;
}

QString guardaParamInicio(const QString& ano, const QString& estado)
{
    QSettings s = almacen();
    s.beginGroup(QStringLiteral("ParamInicio"));
    s.setValue(QStringLiteral("AnoActual"), ano.trimmed());
    // Only padding is applied on writing; neither value is checked against the patterns used when
    // reading.
    s.setValue(QStringLiteral("EstadoActual"), estadoDosDigitos(estado));
    s.endGroup();
    return compruebaEscritura(s);
}

QString compruebaEscritura(QSettings& s)
{
    // QSettings writes lazily and keeps its failures in status().
    s.sync();
    // The status is meaningful only after sync, when the write has actually been tried.
    if (s.status() == QSettings::NoError)
        return {};
    return QStringLiteral("No se pudo guardar la configuración en el archivo %1")
        .arg(QDir::toNativeSeparators(s.fileName()));
}

} // namespace vel::db
