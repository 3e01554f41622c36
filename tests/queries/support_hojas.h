#pragma once

#include "db/database.h"
#include "queries/filtro.h"
#include "ui/ganchos.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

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

// The keys of the sheets a filter handed over as row ids, in their order.
QVector<ui::LlaveHoja> llavesDe(db::Database& db, const std::vector<qint64>& ids);
// The keys of the sheets the filter builder chooses, in their order.
QVector<ui::LlaveHoja> llavesFiltradas(db::Database& db, const queries::Condicion& c);

// A criteria of n terms as the builder writes them: one a line, each after
// the first led by "And " or " Or " (conector "And" or "Or"); term i is
// termino(i).
QString cadenaCriterio(int n, const QString& conector, const std::function<QString(int)>& termino);

// The nesting that costs the engine's parser most per level: `niveles`
// typed parentheses, each opened inside "A.AFEC = 'J18' Or U.EDAD > 1 And
// Not (", with a folded Not Like in the middle.
QString criterioAnidado(int niveles);

// The deepest typed nesting a criteria may hold.
constexpr int kNivelesAdmitidos = 30;

// Where the parenthesis one level past kNivelesAdmitidos opens, the first
// one nested too deep.
int parentesisDeMas(const QString& texto);

} // namespace vel::test
