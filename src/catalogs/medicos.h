#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vel::db {
class Database;
}

namespace vel::catalogs {

inline const QString kTituloMedicos = QStringLiteral("Catálogo de Médicos");

// The physicians' list as the window reads it.
inline const QString kSentenciaMedicos =
    QStringLiteral("SELECT NOVEK, NOMBREMED AS NombreMed, CEDULA FROM Medicos ORDER BY NOVEK, CEDULA");

// The characters each box of the physicians window takes.
inline const QString kCaracteresNovek = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ0123456789.-/ ");
inline const QString kCaracteresNombre = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ ");
inline const QString kCaracteresCedula = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// What the clerk typed in the three boxes of the physicians window.
struct DatosMedico {
    QString novek;  // box 0
    QString nombre; // box 5
    QString cedula; // box 6
};

// A refused save: the message, the box that takes the focus, whether it beeps.
struct RechazoMedico {
    QString mensaje;
    int caja = 0;
    bool beep = false;
};

// Licence numbers are kept left-padded with zeros to 15 characters.
QString rellenaCedula(const QString& cedula);

// The checks before a save, in order: establishment key given and
// catalogued; name given; licence given; on an add, no physician of that
// establishment with that licence. The boxes' character sets govern only what
// is typed: a stored name ("DR. X", or one a package brought) saves as it is.
// A lookup that fails refuses. Nothing is written.
std::optional<RechazoMedico> ChecaDatosMedicos(db::Database& db, const DatosMedico& datos, bool alta);

// Stores an add, or the name change of the physician (novek, cedula) given in
// `llave`, in one transaction; returns the stored row's key. Throws
// db::DbError when the engine refuses; nothing is left half done.
QStringList GuardaMedico(db::Database& db, const DatosMedico& datos, bool alta, const QStringList& llave = {});

// Whether a physician is named in stored sheets, as responsible or as a
// consulting physician.
bool MedicoEnUso(db::Database& db, const QString& novek, const QString& cedula);

enum class ResultadoBorrado { Borrado, EnUso };
// Deletes the physician in one transaction unless stored sheets name them.
ResultadoBorrado BorraMedico(db::Database& db, const QString& novek, const QString& cedula);

} // namespace vel::catalogs
