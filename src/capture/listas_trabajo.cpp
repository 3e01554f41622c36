/*
 * Keeps the sheet's four child lists in TEMP work tables, one per Lista, and gives each grid its
 * rows together with the work-table row id of each. refresca rebuilds a list not marked edited by
 * creating its table and copying in the stored rows of the sheet's key, then reads it through lee.
 * lee records the ids that reemplaza and quita later use to turn a grid row number into a table
 * row. The per-list SQL sits in parallel arrays indexed by the Lista value, so their order must
 * follow the enum. A failed refresh clears that list's ids and sets its failure flag until a later
 * refresh of it succeeds.
 */
#include "capture/listas_trabajo.h"

#include "db/database.h"

namespace vel::capture {

namespace {

// Column definitions handed to createWorkTable, in Lista order; NOCASE makes equality tests on
// these text columns ignore case, including the joins in kVista.
const QString kColumnas[4] = {
    QStringLiteral("NUMAFEC INTEGER, AFECCION TEXT COLLATE NOCASE"),
    QStringLiteral("NUMPROMED INTEGER, PROCEDIMIENTO TEXT COLLATE NOCASE"),
    QStringLiteral("NOVEK TEXT COLLATE NOCASE, CEDULA TEXT COLLATE NOCASE"),
    QStringLiteral("MEDICAMENTO TEXT COLLATE NOCASE"),
};

// Stored rows of one sheet, in the order they were stored.
const QString kLlenado[4] = {
    QStringLiteral("INSERT INTO temp.TMPGRIDAFEC (NUMAFEC, AFECCION) SELECT NUMAFEC, AFEC FROM AFECCIONES "
                   "WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ? ORDER BY rowid"),
    QStringLiteral("INSERT INTO temp.TMPGRIDPROCED (NUMPROMED, PROCEDIMIENTO) SELECT NUMPROMED, PROMED "
                   "FROM PROCEDIMIENTOS WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ? ORDER BY rowid"),
    QStringLiteral("INSERT INTO temp.TMPGRIDMEDICO (NOVEK, CEDULA) SELECT NOVEK, CEDULA FROM INTERCONSULTAS "
                   "WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ? ORDER BY rowid"),
    QStringLiteral("INSERT INTO temp.TMPGRIDMEDIC (MEDICAMENTO) SELECT MEDICAPRE FROM MEDICAMENTOS "
                   "WHERE NOVEK = ? AND FOLIO = ? AND FECHAALTA = ? ORDER BY rowid"),
};

// What the grids show; the first column is the work table's row id.
const QString kVista[4] = {
    QStringLiteral("SELECT rowid, NUMAFEC, AFECCION FROM temp.TMPGRIDAFEC ORDER BY rowid"),
    QStringLiteral("SELECT p.rowid, p.NUMPROMED, p.PROCEDIMIENTO, "
                   "CASE TRIM(c.PROCED) WHEN 'Q' THEN 'QUIRURGICO' WHEN 'T' THEN 'TERAPEUTICO' "
                   "ELSE 'DIAGNOSTICO' END AS TIPO "
                   "FROM temp.TMPGRIDPROCED AS p LEFT JOIN CATCIE9MC AS c ON p.PROCEDIMIENTO = c.CVE_PROC "
                   "ORDER BY p.rowid"),
    QStringLiteral("SELECT p.rowid, p.CEDULA, c.NOMBREMED FROM temp.TMPGRIDMEDICO AS p "
                   "LEFT JOIN Medicos AS c ON p.NOVEK = c.NOVEK AND p.CEDULA = c.CEDULA ORDER BY p.rowid"),
    QStringLiteral("SELECT rowid, MEDICAMENTO FROM temp.TMPGRIDMEDIC ORDER BY rowid"),
};

// New rows for each list. Conditions and procedures take a number one past the table's current
// maximum, so an empty table starts at 1; with NUMAFEC 1 and 3 present the next is 4, and gaps are
// not refilled. The other two lists store their values as given.
const QString kInsercion[4] = {
    QStringLiteral("INSERT INTO temp.TMPGRIDAFEC (NUMAFEC, AFECCION) "
                   "SELECT ifnull(max(NUMAFEC), 0) + 1, ? FROM temp.TMPGRIDAFEC"),
    QStringLiteral("INSERT INTO temp.TMPGRIDPROCED (NUMPROMED, PROCEDIMIENTO) "
                   "SELECT ifnull(max(NUMPROMED), 0) + 1, ? FROM temp.TMPGRIDPROCED"),
    QStringLiteral("INSERT INTO temp.TMPGRIDMEDICO (NOVEK, CEDULA) VALUES (?, ?)"),
    QStringLiteral("INSERT INTO temp.TMPGRIDMEDIC (MEDICAMENTO) VALUES (?)"),
};

// Updates one work-table row; the row id is the last bound parameter, after the column values that
// reemplaza passes through.
const QString kReemplazo[4] = {
    QStringLiteral("UPDATE temp.TMPGRIDAFEC SET AFECCION = ? WHERE rowid = ?"),
    QStringLiteral("UPDATE temp.TMPGRIDPROCED SET PROCEDIMIENTO = ? WHERE rowid = ?"),
    QStringLiteral("UPDATE temp.TMPGRIDMEDICO SET NOVEK = ?, CEDULA = ? WHERE rowid = ?"),
    QStringLiteral("UPDATE temp.TMPGRIDMEDIC SET MEDICAMENTO = ? WHERE rowid = ?"),
};

} // namespace

// Fixed per-list facts, indexed by the Lista value, so the array order must follow the enum's
// numbering 0 to 3.
const DefLista& defLista(Lista lista)
{
    static const DefLista defs[4] = {
        {QStringLiteral("TMPGRIDAFEC"), QStringLiteral("AFECCION"), 22, QStringLiteral("grdAfecciones")},
        {QStringLiteral("TMPGRIDPROCED"), QStringLiteral("PROCEDIMIENTO"), 17, QStringLiteral("grdProcedimientos")},
        {QStringLiteral("TMPGRIDMEDICO"), QStringLiteral("CEDULA"), 65, QStringLiteral("grdMedicos")},
        {QStringLiteral("TMPGRIDMEDIC"), QStringLiteral("MEDICAMENTO"), 18, QStringLiteral("grdMedicamentos")},
    };
    // Precondition: lista is one of the four enumerators, since the value indexes the array
    // directly.
    return defs[static_cast<int>(lista)];
}

ListasTrabajo::ListasTrabajo(db::Database& db) : db_(db) {}

bool ListasTrabajo::algunaFallida() const
{
    for (bool f : fallida_)
        if (f)
            return true;
    return false;
}

// createWorkTable is up to the database layer; llena calls this before every fill, while asegura
// calls it only for a missing table.
void ListasTrabajo::crea(Lista l)
{
    db_.createWorkTable(defLista(l).tabla, kColumnas[idx(l)]);
}

void ListasTrabajo::asegura()
{
    for (int i = 0; i < 4; ++i) {
        const auto l = static_cast<Lista>(i);
        // Looks the table up by name in the TEMP schema, so an existing table and any rows edited
        // into it are left alone; only a missing one is created.
        if (!db_.exists(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ?"),
                        {defLista(l).tabla}))
            crea(l);
    }
}

void ListasTrabajo::llena(Lista l, const ui::LlaveHoja& llave)
{
    crea(l);
    // A sheet not yet keyed has no stored rows; it must never pick up the
    // rows of another sheet that shares part of its key.
    if (llave.novek.trimmed().isEmpty() || llave.folio.trimmed().isEmpty() || llave.fechaAlta.isEmpty())
        return;
    // The three key parts bind to the three placeholders in order: NOVEK, FOLIO, FECHAALTA.
    db_.exec(kLlenado[idx(l)], {llave.novek, llave.folio, llave.fechaAlta});
}

VistaLista ListasTrabajo::lee(Lista l)
{
    VistaLista v;
    // Each view query puts the row id first. It is split off into ids, and the remaining columns
    // become the grid's rows and headers. For example, a procedures row (7, 2, '8901',
    // 'QUIRURGICO') gives id 7 and row (2, '8901', 'QUIRURGICO').
    db::RowSet crudo = db_.rows(kVista[idx(l)]);
    v.filas.columns = crudo.columns.mid(1);
    v.filas.rows.reserve(crudo.rows.size());
    v.ids.reserve(crudo.rows.size());
    for (QVariantList& fila : crudo.rows) {
        v.ids.push_back(fila.value(0).toLongLong());
        fila.removeFirst();
        v.filas.rows.push_back(std::move(fila));
    }
    // Remembered so that a later reemplaza or quita can map grid row fila to this id; if the read
    // throws, refresca clears them instead.
    ids_[idx(l)] = v.ids;
    return v;
}

VistaLista ListasTrabajo::refresca(Lista l, const ui::LlaveHoja& llave)
{
    try {
        // An edited list keeps its table untouched, so unsaved edits survive a refresh; only
        // unedited lists are refilled from the stored rows.
        if (!editada(l))
            llena(l, llave);
        VistaLista v = lee(l);
        fallida_[idx(l)] = false;
        return v;
    } catch (const db::DbError& e) {
        fallida_[idx(l)] = true;
        ids_[idx(l)].clear();
        VistaLista v;
        v.fallo = true;
        v.error = db::causaMotor(e);
        return v;
    }
}

void ListasTrabajo::agrega(Lista l, const QVariantList& valores)
{
    // valores become the bound parameters as they are, so their count and order must match the
    // list's placeholders: one value for conditions, procedures and medicines, two for
    // consultants.
    db_.exec(kInsercion[idx(l)], valores);
}

bool ListasTrabajo::reemplaza(Lista l, int fila, const QVariantList& valores)
{
    const auto& ids = ids_[idx(l)];
    // fila indexes the ids of this list's last read; a row added since then has no index until the
    // list is read again.
    if (fila < 0 || fila >= static_cast<int>(ids.size()))
        return false;
    QVariantList p = valores;
    p << ids[static_cast<size_t>(fila)];
    // Success means exactly one row changed; a row id no longer in the table updates nothing and
    // yields false.
    return db_.exec(kReemplazo[idx(l)], p) == 1;
}

bool ListasTrabajo::quita(Lista l, int fila)
{
    const auto& ids = ids_[idx(l)];
    if (fila < 0 || fila >= static_cast<int>(ids.size()))
        return false;
    // The table name is formatted in from defLista, because a table name cannot be a bound
    // parameter; the row id itself is bound.
    return db_.exec(QStringLiteral("DELETE FROM temp.%1 WHERE rowid = ?").arg(defLista(l).tabla),
                    {ids[static_cast<size_t>(fila)]}) == 1;
}

} // namespace vel::capture
