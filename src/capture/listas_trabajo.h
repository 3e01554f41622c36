#pragma once

#include "db/rowset.h"
#include "ui/ganchos.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

namespace vel::db {
class Database;
}

namespace vel::capture {

// The four child lists of the sheet.
enum class Lista { Afecciones = 0, Procedimientos = 1, Medicos = 2, Medicamentos = 3 };

struct DefLista {
    QString tabla;        // the TEMP work table
    QString campoValor;   // the column whose value goes into the entry box
    int cajaEntrada;      // txtDatos index of the entry box
    QString grid;         // object name of the grid
};
const DefLista& defLista(Lista lista);

// The outcome of one refresh: the rows the grid shows (in list order) and
// the work-table row id of each, so that a grid row names its table row.
struct VistaLista {
    db::RowSet filas;
    std::vector<qint64> ids;
    bool fallo = false;
    QString error;        // the engine's text when the refresh failed
};

// The child-list work tables TMPGRIDAFEC, TMPGRIDPROCED, TMPGRIDMEDIC and
// TMPGRIDMEDICO on the connection, with the window's edited flags. A list
// whose flag is false is rebuilt from the stored rows of the sheet's key; an
// edited one keeps its table. A refresh that failed leaves its list empty and
// marked, and the sheet cannot be stored until a refresh succeeds.
class ListasTrabajo {
public:
    explicit ListasTrabajo(db::Database& db);

    bool editada(Lista l) const { return editada_[idx(l)]; }
    void setEditada(Lista l, bool v) { editada_[idx(l)] = v; }
    void setTodasEditadas(bool v) { editada_.fill(v); }
    bool fallida(Lista l) const { return fallida_[idx(l)]; }
    // Whether any list's last refresh failed.
    bool algunaFallida() const;

    // Rebuilds (unless edited) and reads a list for the sheet `llave`
    // (FECHAALTA as ISO; any empty part gives an empty list).
    VistaLista refresca(Lista l, const ui::LlaveHoja& llave);

    // The list's rows as the grid shows them, with their row ids.
    VistaLista lee(Lista l);

    // Edits of the list buttons, on the work table only. Values are the
    // table's columns: conditions {AFECCION}, procedures {PROCEDIMIENTO},
    // medicines {MEDICAMENTO}, consultants {NOVEK, CEDULA}. A new row goes at
    // the end of the list.
    void agrega(Lista l, const QVariantList& valores);
    // Replaces / removes the row shown at `fila` of the last read; false when
    // there is no such row.
    bool reemplaza(Lista l, int fila, const QVariantList& valores);
    bool quita(Lista l, int fila);

    // Makes the four tables empty when they do not exist yet.
    void asegura();

private:
    static size_t idx(Lista l) { return static_cast<size_t>(l); }
    void crea(Lista l);
    void llena(Lista l, const ui::LlaveHoja& llave);

    db::Database& db_;
    std::array<bool, 4> editada_{};
    std::array<bool, 4> fallida_{};
    std::array<std::vector<qint64>, 4> ids_;
};

} // namespace vel::capture
