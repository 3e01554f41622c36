#pragma once

#include <QString>

class QSettings;

namespace vel::db {

// The year and state the program opens, kept per user in the settings store
// (application "VELMORIAS", section "ParamInicio").
struct ParamInicio {
    QString ano = QStringLiteral("2004");
    QString estado = QStringLiteral("36");
};

// Reads the stored parameters. A blank, missing or malformed value (a year
// that is not four digits, a state that is not one or two digits) gives its
// default; a one-digit state comes back zero-padded.
ParamInicio leeParamInicio();
// Writes both values; returns "" or, when the settings store could not be
// written, a message naming its file.
QString guardaParamInicio(const QString& ano, const QString& estado);

// Flushes a settings store; "" or a message naming its file when it could
// not be written.
QString compruebaEscritura(QSettings& s);

// A state code as the program keeps it: two digits, zero-padded.
QString estadoDosDigitos(const QString& estado);

} // namespace vel::db
