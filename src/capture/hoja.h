#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vel::db {
class Database;
}

namespace vel::capture {

// A box of the capture window: a text box txtDatos(i) or a date box mskDatos(i).
struct Caja {
    enum class Tipo { Texto, Fecha };
    Tipo tipo = Tipo::Texto;
    int indice = -1;

    static Caja txt(int i) { return {Tipo::Texto, i}; }
    static Caja msk(int i) { return {Tipo::Fecha, i}; }
    bool operator==(const Caja&) const = default;
};

// One row of each child list, as its work table holds it.
struct RenglonAfeccion {
    int NUMAFEC = 0;
    QString AFECCION;
    bool operator==(const RenglonAfeccion&) const = default;
};
struct RenglonProcedimiento {
    int NUMPROMED = 0;
    QString PROCEDIMIENTO;
    bool operator==(const RenglonProcedimiento&) const = default;
};
struct RenglonMedico {
    QString NOVEK;
    QString CEDULA;
    bool operator==(const RenglonMedico&) const = default;
};

// The attendance sheet as the capture window holds it: the texts of its boxes
// by their window indexes, the enabled state of boxes and frames, the window
// flags the rules read, and the four child lists. The window copies its boxes
// in, calls a rule, and copies back what the rule changed.
class Hoja {
public:
    static constexpr int kCajas = 66;
    // What an empty masked date box reads.
    static inline const QString kFechaVacia = QStringLiteral("__/__/____");

    Hoja();

    // txtDatos(i) for i in 0..65; indexes the window lacks are simply unused.
    std::array<QString, kCajas> txtDatos;
    std::array<bool, kCajas> txtHabilitada;
    // mskDatos(0) admission date and mskDatos(2) discharge date (index 1 unused).
    std::array<QString, 3> mskDatos;
    // fraDatos(0) header frame, fraDatos(1) sheet frame.
    std::array<bool, 2> fraDatos;

    bool bAlta = false;              // a new sheet is being added
    bool bCambio = false;            // a stored sheet is being modified
    bool bPreguntaEstancia = false;  // re-arms the over-8-hours question (set when an edit begins)
    QString sEstancia;               // "Mayor" once a long stay was confirmed in this edit

    // Captions the rules wrote into description labels lblDatos(i).
    QHash<int, QString> lblDatos;

    std::vector<RenglonAfeccion> afecciones;           // TMPGRIDAFEC
    std::vector<RenglonProcedimiento> procedimientos;  // TMPGRIDPROCED
    QStringList medicamentos;                          // TMPGRIDMEDIC
    std::vector<RenglonMedico> medicos;                // TMPGRIDMEDICO

    QString& txt(int i) { return txtDatos.at(static_cast<size_t>(i)); }
    const QString& txt(int i) const { return txtDatos.at(static_cast<size_t>(i)); }
    QString& msk(int i) { return mskDatos.at(static_cast<size_t>(i)); }
    const QString& msk(int i) const { return mskDatos.at(static_cast<size_t>(i)); }

    // The text of a box with the blanks at both ends removed.
    QString recortado(int i) const;
    // Empty after trimming.
    bool vacia(int i) const;
    // A date box that holds nothing: blank, or the bare mask.
    bool fechaVacia(int i) const;

    bool habilitada(int i) const { return txtHabilitada.at(static_cast<size_t>(i)); }
    // Opens a dependent box and keeps its text.
    void habilita(int i);
    // Closes a dependent box: a disabled box is always empty.
    void deshabilita(int i);
};

// Reads the four child-list work tables of the connection into the sheet, in
// the order their rows stand. A missing work table is an error (DbError).
void leeListasTrabajo(db::Database& db, Hoja& hoja);

} // namespace vel::capture
