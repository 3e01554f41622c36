#pragma once

#include <QString>
#include <QStringList>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::exchange {

// The year as one flat table, one row per attendance sheet: the work table
// TABLACOMPLETA (temp schema), copied into TablaCompletaVELMORIAS.db or
// Tabla_CompletaVELMORIAS.xlsx in the data root and dropped again.
class TablaCompleta {
public:
    // How many numbered columns each repeated group takes this year.
    struct Grupos {
        int afecciones = 0;
        int procedimientos = 0;
        int medicamentos = 0;
        int interconsultas = 0;
    };
    static constexpr int kMaxAfecciones = 20;
    static constexpr int kMaxProcedimientos = 20;
    static constexpr int kMaxMedicamentos = 10;
    static constexpr int kMaxInterconsultas = 10;

    TablaCompleta(db::ProgramState& estado, ui::Prompter& prompter);

    // Exports to the target the state's bTablaAccess names (true the
    // database file). The first failure stops it with its error (title
    // "VELMORIAS") and leaves the earlier file as it was; the closing message
    // comes only once the new file is in place. The work table is dropped on
    // every way out. True when done.
    bool GeneraTablaCompleta();

    QString rutaBase() const;    // <raiz>/TablaCompletaVELMORIAS.db
    QString rutaLibro() const;   // <raiz>/Tabla_CompletaVELMORIAS.xlsx

    Grupos cuentaGrupos();
    // Names of the table's columns in order for the given groups.
    static QStringList columnas(const Grupos& g);
    // Makes and fills TABLACOMPLETA.
    void creaTablaTrabajo(const Grupos& g);
    void exportaBase();
    void exportaLibro();

    void setLimiteRenglones(qint64 limite) { limite_ = limite; }

private:
    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    qint64 limite_;
};

} // namespace vel::exchange
