#pragma once

#include "files/protegidos.h"
#include "queries/campos.h"
#include "ui/trabajo.h"

#include <QString>
#include <QStringList>

namespace vel::db {
class Database;
}

namespace vel::queries {

// The export formats of the option buttons, by their index.
enum class Formato { SQLite = 0, Hoja = 1, Dbase = 2 };

QString leyendaFormato(Formato f);   // "S Q L i t e", "H o j a  d e  c á l c u l o", "D b a s e"
QString filtroFormato(Formato f);    // "Base de datos SQLite (*.db)", ...
QString extensionFormato(Formato f); // "db", "xlsx", "dbf"

// What an export may not replace (the year databases), kept by the files layer.
using files::Protegidos;
using files::motivoProtegido;

// dBase field names: at most 10 characters, unique, a trailing number kept
// (MEDICAPRE01 -> MEDICAPR01).
QStringList nombresDbase(const QStringList& columnas);

// Writes the whole table GENCONSUL, in the viewer's order, to a new file
// that replaces destino only once it is complete. Every failure throws
// files::ErrorArchivo with a message naming the file; the old file stays and no
// temporary file is left behind. The rows written are told to `avance`;
// what it throws (ui::TrabajoCancelado) leaves the old file as a failure does.
class ExportadorConsulta {
public:
    ExportadorConsulta(db::Database& db, Protegidos protegidos) : db_(db), protegidos_(std::move(protegidos)) {}

    void exporta(Formato f, const QString& destino, const ui::Avance& avance = {});

    static QString nombreTabla(const QString& destino); // the file's base name

private:
    void aSqlite(const QString& temporal, const QString& destino);
    void aHoja(const QString& temporal, const QString& destino);
    void aDbase(const QString& temporal, const QString& destino);
    qint64 cuentaFilas();
    // Every few rows: `hecho` of `total` rows gone through with `texto` ("%1 de %2"),
    // on `etapas` when the work's passes share one bar.
    void cuenta(const QString& texto, qint64 hecho, qint64 total, ui::Etapas* etapas = nullptr);

    db::Database& db_;
    Protegidos protegidos_;
    ui::Avance avance_;
};

} // namespace vel::queries
