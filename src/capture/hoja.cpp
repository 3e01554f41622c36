/*
 * Implements the sheet's box helpers and loads its four child lists from their temp work tables. A
 * new sheet starts with every box and both frames enabled and with both date boxes showing the
 * bare mask. Closing a box also empties it.
 */
#include "capture/hoja.h"

#include "db/database.h"

namespace vel::capture {

Hoja::Hoja()
{
    txtHabilitada.fill(true);
    // Index 1 is left as an empty string, since that date box is never used.
    mskDatos = {kFechaVacia, QString(), kFechaVacia};
    fraDatos.fill(true);
}

QString Hoja::recortado(int i) const
{
    return txt(i).trimmed();
}

bool Hoja::vacia(int i) const
{
    return recortado(i).isEmpty();
}

bool Hoja::fechaVacia(int i) const
{
    const QString t = msk(i);
    return t.trimmed().isEmpty() || t == kFechaVacia;
}

void Hoja::habilita(int i)
{
    txtHabilitada.at(static_cast<size_t>(i)) = true;
}

void Hoja::deshabilita(int i)
{
    txtHabilitada.at(static_cast<size_t>(i)) = false;
    txt(i).clear();
}

void leeListasTrabajo(db::Database& db, Hoja& hoja)
{
    // rowid keeps the order in which the list buttons added the rows.
    const db::RowSet afec = db.rows(QStringLiteral("SELECT NUMAFEC, AFECCION FROM temp.TMPGRIDAFEC ORDER BY rowid"));
    const db::RowSet proc =
        db.rows(QStringLiteral("SELECT NUMPROMED, PROCEDIMIENTO FROM temp.TMPGRIDPROCED ORDER BY rowid"));
    const db::RowSet medic = db.rows(QStringLiteral("SELECT MEDICAMENTO FROM temp.TMPGRIDMEDIC ORDER BY rowid"));
    const db::RowSet medico = db.rows(QStringLiteral("SELECT NOVEK, CEDULA FROM temp.TMPGRIDMEDICO ORDER BY rowid"));

    // All four queries run before any list is cleared, so a failing query leaves the sheet's lists
    // as they were. Clearing first means a repeated read never duplicates rows.
    hoja.afecciones.clear();
    for (int r = 0; r < afec.size(); ++r)
        hoja.afecciones.push_back({afec.value(r, 0).toInt(), afec.text(r, 1)});
    hoja.procedimientos.clear();
    for (int r = 0; r < proc.size(); ++r)
        hoja.procedimientos.push_back({proc.value(r, 0).toInt(), proc.text(r, 1)});
    hoja.medicamentos.clear();
    for (int r = 0; r < medic.size(); ++r)
        hoja.medicamentos << medic.text(r, 0);
    hoja.medicos.clear();
    for (int r = 0; r < medico.size(); ++r)
        hoja.medicos.push_back({medico.text(r, 0), medico.text(r, 1)});
}

} // namespace vel::capture
