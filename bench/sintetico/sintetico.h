#pragma once

#include "db/database.h"
#include "db/program_state.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vel::sintetico {

// The built template database (VELMORIAS_TEMPLATE overrides it).
QString rutaPlantilla();
// Copies the template to `destino` (replacing it), writable by its owner; returns `destino`.
QString copiaPlantilla(const QString& destino);

// One attendance sheet as it is stored: the 34 columns of VELMORIAS in the
// order a new sheet writes them, and its four child lists.
struct Hoja {
    QVariantList valores;
    QStringList afecciones;
    QStringList procedimientos;
    QStringList medicamentos;
    QStringList interconsultas;

    QString novek() const { return valores.value(0).toString(); }
    QString folio() const { return valores.value(1).toString(); }
    QString fechaAlta() const { return valores.value(3).toString(); }
};

// A year database of `hojas` synthetic sheets (default seed and year 2004),
// made once into the benchmark cache folder and reused by every benchmark:
// VELMORIAS_BENCH_CACHE when set, else build/bench-cache. Callers must not
// write to it; copy it first (copiaBase) for benchmarks that change data.
// Concurrent callers wait for the one that builds it.
QString baseEnCache(int hojas);
// The folder of the cached databases (VELMORIAS_BENCH_CACHE, else under build/).
QString carpetaCache();
// Copies a database file to `destino` (replacing it), writable by its owner.
QString copiaBase(const QString& origen, const QString& destino);

// Makes `raiz` a data root (with its Datos folder) holding a writable copy of
// `origen` as the year database `estado` names, and opens it.
bool abreCopia(db::ProgramState& estado, const QString& raiz, const QString& origen);

// The shared full ICD-10 list in Spanish (VELMORIAS_SHARED_DATA overrides its folder).
QString rutaCie10();
// Adds the codes and names of the full ICD-10 list to CATCIE10 (keeping the
// rows already there), inside the caller's transaction; dies when the list
// cannot be read. Returns the lines read.
int cargaCie10(db::Database& db);

// The median of a run's timings (0 for none).
double mediana(std::vector<double> v);
// Seconds the sqlite3 command-line program takes to run `guion` on `archivo`,
// its output thrown away; negative when it could not run or failed.
double segundosSqlite3(const QString& archivo, const QString& guion);
// The process's peak resident memory so far, in MB.
double memoriaMaximaMb();

// The columns of VELMORIAS in the order of Hoja::valores.
const QStringList& columnasVelmorias();

// Inserts a sheet and its child rows (inside the caller's transaction, if any).
void guardaHoja(db::Database& db, const Hoja& hoja);

struct Opciones {
    quint32 semilla = 2004;
    QString ano = QStringLiteral("2004");
    int medicosPorUnidad = 6;
    int hojasPorTransaccion = 5000;
};

// Makes sheets that the seed catalogues accept: establishments, residence,
// entitlement, conditions and procedures that suit the patient's sex and age,
// medicines and physicians of the unit; discharged within the statistical
// year, after their admission, with the hours of stay their times give. Folios
// go on from the sheets already stored. The same seed gives the same sheets.
class Generador {
public:
    Generador(db::Database& db, Opciones opciones = {});

    // Gives every establishment its physicians when it has none yet.
    void creaMedicos();
    Hoja siguiente();
    // Stores n sheets (physicians first); returns the number stored.
    int llena(int n);

private:
    struct Causa {
        QString codigo;
        QChar sexo;      // '1', '2' or ' ' for both
        int desdeDias;   // age limits in days
        int hastaDias;
        bool principal;  // acceptable as the principal condition
    };
    struct Proced {
        QString codigo;
        QChar sexo;
    };
    struct Lugar {
        QString edo;
        QString mpo;
    };

    int entre(int a, int b) { return a + int(rng_.bounded(quint32(b - a + 1))); }
    int elige(std::initializer_list<int> v) { return *(v.begin() + rng_.bounded(quint32(v.size()))); }
    template <typename T> const T& uno(const std::vector<T>& v) { return v[rng_.bounded(quint32(v.size()))]; }
    QString causaPara(QChar sexo, int dias, bool principal);

    db::Database& db_;
    Opciones op_;
    QRandomGenerator rng_;
    int ano_;
    std::vector<QString> unidades_;
    std::vector<Lugar> lugares_;
    std::vector<QString> derechos_;
    std::vector<Causa> causas_;
    std::vector<Proced> procedimientos_;
    std::vector<QString> medicamentos_;
    QHash<QString, QStringList> medicos_;
    QHash<QString, int> folios_;
};

} // namespace vel::sintetico
