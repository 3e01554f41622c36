#pragma once

#include "db/rowset.h"
#include "ui/rowset_model.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vel::lookups {

// A search box of a pick list: its index in txtDatos, the list column it
// searches, and whether the column must begin with the text or contain it.
struct CajaBusqueda {
    int indice;
    int columna;
    ui::IndiceBusqueda::Modo modo;
};

// How a list reacts to a box emptied by the clerk and to a search that finds
// nothing.
struct ReglasBusqueda {
    // Emptying a box clears `cajasQueSeLimpian` and shows the whole list at the
    // row saved by the last search; otherwise it leaves the filter as it was.
    bool vaciarMuestraTodo = false;
    // Boxes emptied when the whole list comes back; none given means every box.
    std::vector<int> cajasQueSeLimpian;
};

// What a pick list holds while it is open: the rows read once, the search
// boxes' texts, the rows they let through and the current row. Every search
// runs on the rows in memory with literal matching; no statement is sent to
// the database while the list is open.
class Seleccion {
public:
    enum class Resultado {
        SinCambio,        // the change did not touch the filter
        Filtrada,         // the list shows the matching rows, the first one current
        SinCoincidencias, // nothing matched: boxes cleared, whole list at the saved row
        Restaurada,       // a box was emptied: boxes cleared, whole list at the saved row
    };

    Seleccion(std::shared_ptr<const db::RowSet> filas, std::vector<CajaBusqueda> cajas, ReglasBusqueda reglas = {});

    const db::RowSet& datos() const { return indice_.rowSet(); }
    int total() const { return indice_.total(); }
    // Source rows shown, in order.
    const std::vector<int>& visibles() const { return visibles_; }
    int cuenta() const { return static_cast<int>(visibles_.size()); }
    // Position of the current row among the shown rows; -1 when there is none.
    int actual() const { return actual_; }
    int actualOrigen() const { return actual_ < 0 ? -1 : visibles_[static_cast<size_t>(actual_)]; }
    void setActual(int posicion);

    const std::vector<CajaBusqueda>& cajas() const { return cajas_; }
    QString texto(int caja) const;

    // Search as you type: the clerk changed box `caja` to `texto`.
    Resultado cambiaTexto(int caja, const QString& texto);

    // Toolbar moves (buttons 1 to 4); false when the move ends in a beep.
    bool primero();
    bool anterior();
    bool siguiente();
    bool ultimo();

    // Digit jump: the first shown row whose first column begins with the
    // digit; when none does, no row is current. False when nothing was found.
    bool saltaA(QChar digito);

    // The current row's value in a column, as text; nothing when no row is
    // current or the value is null.
    std::optional<QString> valor(int columna) const;

    // "Catálogos. Registro : n de N" for the current row; empty when none.
    QString leyenda() const;

private:
    const CajaBusqueda* caja(int indice) const;
    void restaura();

    ui::IndiceBusqueda indice_;
    std::vector<CajaBusqueda> cajas_;
    ReglasBusqueda reglas_;
    std::map<int, QString> textos_;
    std::vector<int> visibles_;
    int actual_ = -1;
    int guardada_ = -1; // source row saved by the last search step
};

} // namespace vel::lookups
