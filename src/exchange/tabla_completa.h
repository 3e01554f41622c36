#pragma once

#include <QString>
#include <QStringList>

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
class TrabajoLargo;
}

namespace vel::exchange {

// The year as one flat table, one row per attendance sheet, written into
// TablaCompletaVELMORIAS.db or Tabla_CompletaVELMORIAS.xlsx in the data root.
// Nothing of it is held in the connection's temporary store: each group of
// numbered columns is gathered first into a work database beside the target,
// then the rows go straight into the new database file, or straight from the
// query into the workbook's sheet.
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
    // database file), with the hourglass, the status text and, when it runs
    // long, progress and "Cancelar". The first failure stops it with its
    // error (title "VELMORIAS") and leaves the earlier file as it was; a
    // cancel does the same without a box. The closing message comes only
    // once the new file is in place. Work files are removed on every way
    // out, and those a killed export left first (patrones()).
    // True when done.
    bool GeneraTablaCompleta();

    QString rutaBase() const;    // <raiz>/TablaCompletaVELMORIAS.db
    QString rutaLibro() const;   // <raiz>/Tabla_CompletaVELMORIAS.xlsx
    // What a killed export leaves in the data root: each file's temporaries
    // (the new file and the work database) and their -journal.
    static QStringList patrones();

    Grupos cuentaGrupos();
    // Names of the table's columns in order for the given groups.
    static QStringList columnas(const Grupos& g);

    void setLimiteRenglones(qint64 limite) { limite_ = limite; }

private:
    // Gathers the groups into the work database (attached as "tr") and
    // returns the query of the table's rows, its columns named, to be read in
    // rowid order of the sheets (U).
    QString consulta(const Grupos& g);
    void exportaBase(const Grupos& g);
    void exportaLibro(const Grupos& g, qint64 renglones);   // renglones: the year's sheets, counted already
    void avanza(qint64 hechos, qint64 total);

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    qint64 limite_;
    ui::TrabajoLargo* trabajo_ = nullptr;   // while GeneraTablaCompleta runs
};

} // namespace vel::exchange
