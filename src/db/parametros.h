#pragma once

#include <QString>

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
void guardaParamInicio(const QString& ano, const QString& estado);

// A state code as the program keeps it: two digits, zero-padded.
QString estadoDosDigitos(const QString& estado);

} // namespace vel::db
