#pragma once

#include "db/database.h"

#include <QString>
#include <QStringList>

namespace vel::test {

// A sheet with only the columns the query tests look at.
struct HojaPrueba {
    QString novek = QStringLiteral("NOVEK000001");
    QString folio;
    QString fechaAlta;          // ISO
    QString sexo = QStringLiteral("1");
    int edad = 30;
    QString cedulaResp = QStringLiteral("123");
    QString paterno = QStringLiteral("PÉREZ");
    QString fechaIngreso;       // ISO or empty (null)
    QStringList afec, promed, cedulas, medicapre;
};

void insertaHoja(db::Database& db, const HojaPrueba& h);

// The five sheets most query tests share: with and without each child list.
void siembraHojas(db::Database& db);

} // namespace vel::test
