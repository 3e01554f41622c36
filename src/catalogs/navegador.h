#pragma once

#include "db/rowset.h"
#include "ui/rowset_model.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vel::catalogs {

// How a search box's text becomes the text it looks for.
enum class FormaTexto {
    Recortado, // blanks at either end dropped
    TalCual,   // as typed
    Numero,    // read as a number: "05" looks for "5"
};

// A search box of a browse window: its index, the column it searches and how.
struct FiltroCaja {
    int indice;
    int columna;
    ui::IndiceBusqueda::Modo modo;
    FormaTexto forma = FormaTexto::Recortado;
    // A box of blanks alone still adds its condition (an empty text, which
    // every non-null value passes).
    bool tomaConBlancos = false;
};

// When a window keeps the row it goes back to after a search is undone.
enum class Guardado {
    PorBusqueda, // taken by each search step, for that step only
    Persistente, // taken by each search step, kept for the next undo
    AlCambiar,   // taken at the start of every change of a search box
};

enum class FilaTrasVaciar { Primera, Guardada };

struct ReglasNavegador {
    Guardado guardado = Guardado::PorBusqueda;
    FilaTrasVaciar filaTrasVaciar = FilaTrasVaciar::Primera;
    // Emptying a box removes the filter; otherwise it changes nothing.
    bool vaciarLimpiaFiltro = true;
    // Undoing a search empties the search boxes; otherwise they keep their text.
    bool limpiaCajas = true;
    // Columns that identify a row; saved positions are these values, so that
    // they still find their row after the catalogue is read again.
    std::vector<int> llave;
};

// The browse state of a catalogue window without its widgets: the rows read
// once, the search boxes' texts, the rows they let through and the current
// row. Searches run on the rows in memory through IndiceBusqueda, literally:
// nothing typed is a wildcard.
class Navegador {
public:
    enum class Resultado {
        SinCambio,        // nothing changed
        Filtrada,         // the matching rows are shown, the first one current
        SinCoincidencias, // nothing matched: the search was undone
        Restaurada,       // a box was emptied: the search was undone
        SinFilas,         // the catalogue has no rows to search
    };

    Navegador(std::vector<FiltroCaja> cajas, ReglasNavegador reglas);

    // Sets the columns the boxes and the key read (once the statement's
    // columns are known); texts and saved positions stay.
    void setColumnas(std::vector<FiltroCaja> cajas, std::vector<int> llave);

    // Reads a new set of rows: unfiltered, first row current, search boxes
    // emptied. Saved positions keep their keys.
    void carga(std::shared_ptr<const db::RowSet> filas);
    // Reads a new set of rows as carga does, but the search boxes keep their
    // texts: the list is shown whole all the same.
    void recarga(std::shared_ptr<const db::RowSet> filas);

    bool cargado() const { return indice_ != nullptr; }
    const db::RowSet& datos() const;
    std::shared_ptr<const db::RowSet> datosCompartidos() const { return filas_; }
    int total() const;
    bool filtrado() const { return filtrado_; }
    const std::vector<int>& visibles() const { return visibles_; }
    int cuenta() const { return static_cast<int>(visibles_.size()); }
    // Position of the current row among the shown rows; -1 when none.
    int actual() const { return actual_; }
    int actualOrigen() const;
    void setActual(int posicion);

    const std::vector<FiltroCaja>& cajas() const { return cajas_; }
    bool esCaja(int indice) const { return caja(indice) != nullptr; }
    QString texto(int caja) const;

    // The clerk changed a search box.
    Resultado cambiaTexto(int caja, const QString& texto);
    // "Refrescar": unfiltered, first row, boxes emptied (unless they keep it).
    void refresca();

    // Moves; false where the move ends in a beep.
    bool primero();
    bool anterior();
    bool siguiente();
    bool ultimo();

    // The current row's value as text; nothing when no row is current or null.
    std::optional<QString> valor(int columna) const;
    QString textoDe(int columna) const { return valor(columna).value_or(QString()); }

    // Saved row ("the kept row"): by key.
    void guardaMarca();
    // Makes the saved row current (the first row when it vanished); false
    // when there was none.
    bool vuelveAMarca();
    QStringList llaveActual() const;
    // Shows every row and makes the row of this key current; false (first
    // row current) when no row has it.
    bool irALlave(const QStringList& llave);

private:
    struct Marca {
        QStringList llave;
        int origen = -1;
    };
    const FiltroCaja* caja(int indice) const;
    QStringList llaveDe(int origen) const;
    int buscaMarca(const Marca& m) const;
    std::optional<Marca> marcaActual() const;
    void muestraTodas();
    void vaciaCajas();
    void colocaEn(const std::optional<Marca>& m);

    std::vector<FiltroCaja> cajas_;
    ReglasNavegador reglas_;
    std::shared_ptr<const db::RowSet> filas_;
    std::unique_ptr<ui::IndiceBusqueda> indice_;
    std::map<int, QString> textos_;
    std::vector<int> visibles_;
    bool filtrado_ = false;
    int actual_ = -1;
    std::optional<Marca> marca_;
};

} // namespace vel::catalogs
