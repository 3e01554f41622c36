/*
 * Checks, saves and deletes physicians, each keyed by establishment key (NOVEK) and licence
 * number. ChecaDatosMedicos runs read-only checks and returns the first refusal, with the box to
 * focus and whether to beep. GuardaMedico writes an add or a name change inside a transaction.
 * Both pad the licence with rellenaCedula, so the duplicate check compares the form that is
 * stored. BorraMedico checks usage and deletes inside one transaction.
 */
#include "catalogs/medicos.h"

#include "db/database.h"
#include "lookups/descripciones.h"

namespace vel::catalogs {

// Example: " 1234 " trims to four characters and gets 11 zeros, giving "000000000001234". Empty
// input stays empty, and text of 15 or more characters comes back trimmed, not cut.
QString rellenaCedula(const QString& cedula)
{
    const QString t = cedula.trimmed();
    if (t.isEmpty() || t.size() >= 15)
        return t;
    return QString(15 - t.size(), QLatin1Char('0')) + t;
}

std::optional<RechazoMedico> ChecaDatosMedicos(db::Database& db, const DatosMedico& d, bool alta)
{
    const QString novek = d.novek.trimmed();
    // The order of the checks decides the focus: box 0 for the key, 5 for the name, 6 for the
    // licence.
    if (novek.isEmpty())
        return RechazoMedico{QStringLiteral("No ha capturado la clave NOVEK de la Unidad, verifique por favor....."), 0,
                             true};
    const lookups::Descripcion unidad = lookups::BuscaDescNovek(db, novek);
    // A lookup that failed refuses with its own message before the not-found check is made.
    if (unidad.fallo())
        return RechazoMedico{QStringLiteral("No se pudo consultar el catálogo de unidades, verifique por favor....."), 0,
                             true};
    if (unidad.inexistente())
        return RechazoMedico{QStringLiteral("La NOVEK no es correcta, verifique por favor....."), 0, true};
    if (d.nombre.trimmed().isEmpty())
        return RechazoMedico{QStringLiteral("El nombre del Médico no puede ir sin datos, verifique por favor...."), 5,
                             false};
    if (d.cedula.trimmed().isEmpty())
        return RechazoMedico{QStringLiteral("El Número de Cédula no puede ir sin datos, verifique por favor...."), 6,
                             false};
    if (alta) {
        // Only an add checks for duplicates: an edit keeps its key. An engine error becomes a
        // refusal on the licence box instead of propagating.
        try {
            if (db.exists(QStringLiteral("SELECT 1 FROM Medicos WHERE NOVEK = ? AND CEDULA = ?"),
                          {novek, rellenaCedula(d.cedula)}))
                return RechazoMedico{
                    QStringLiteral("Ya existe un Médico con esa cédula en la Unidad, verifique por favor....."), 6, true};
        } catch (const db::DbError& e) {
            return RechazoMedico{db::causaMotorSola(e), 6, true};
        }
    }
    return std::nullopt;
}

QStringList GuardaMedico(db::Database& db, const DatosMedico& d, bool alta, const QStringList& llave)
{
    // An exception before commit() leaves the transaction uncommitted.
    db::Transaction t(db);
    QStringList guardada;
    if (alta) {
        guardada = {d.novek.trimmed(), rellenaCedula(d.cedula)};
        db.exec(QStringLiteral("INSERT INTO Medicos (NOVEK, CEDULA, NOMBREMED) VALUES (?, ?, ?)"),
                {guardada[0], guardada[1], d.nombre.trimmed()});
    } else {
        // An edit changes only the name; the key comes from `llave`, not from the boxes. A short
        // `llave` gives empty values, which match no row and so throw below.
        guardada = llave;
        const int n = db.exec(QStringLiteral("UPDATE Medicos SET NOMBREMED = ? WHERE NOVEK = ? AND CEDULA = ?"),
                              {d.nombre.trimmed(), llave.value(0), llave.value(1)});
        // Any count other than one, such as the row having been deleted meanwhile, aborts the save
        // before commit.
        if (n != 1)
            throw db::DbError(db::DbError::Kind::Other, 0,
                              QStringLiteral("El médico ya no está en el catálogo, verifique por favor....."));
    }
    t.commit();
    return guardada;
}

bool MedicoEnUso(db::Database& db, const QString& novek, const QString& cedula)
{
    // The second table is queried only when the first finds nothing; the licence column is
    // CEDULARESP in one table and CEDULA in the other.
    return db.exists(QStringLiteral("SELECT 1 FROM VELMORIAS WHERE NOVEK = ? AND CEDULARESP = ?"), {novek, cedula})
           || db.exists(QStringLiteral("SELECT 1 FROM INTERCONSULTAS WHERE NOVEK = ? AND CEDULA = ?"), {novek, cedula});
}

ResultadoBorrado BorraMedico(db::Database& db, const QString& novek, const QString& cedula)
{
    // The usage check and the delete share one transaction; on EnUso it returns before commit,
    // having written nothing.
    db::Transaction t(db);
    if (MedicoEnUso(db, novek, cedula))
        return ResultadoBorrado::EnUso;
    db.exec(QStringLiteral("DELETE FROM Medicos WHERE NOVEK = ? AND CEDULA = ?"), {novek, cedula});
    t.commit();
    return ResultadoBorrado::Borrado;
}

} // namespace vel::catalogs
