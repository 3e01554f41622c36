#pragma once

#include "capture/checa_datos.h"
#include "capture/hoja.h"
#include "capture/listas_trabajo.h"
#include "capture/salidas_hoja.h"

#include <QString>
#include <optional>

namespace vel::db {
class Database;
}

namespace vel::capture {

// The entry box of a list.
int cajaDeLista(Lista lista);

// The change a list button made, for the window to apply to its work table.
// `fila` is the row's position in the sheet's list (the order of the work
// table's rowid) before the change.
struct CambioLista {
    enum class Tipo { Ninguno, Inserta, Actualiza, Borra };
    Tipo tipo = Tipo::Ninguno;
    int fila = -1;
    int numero = 0;       // NUMAFEC / NUMPROMED of the row (0 for the plain lists)
    QString valor;        // code, key or licence number written
    QString novek;        // consultants: the unit key of the row
};

// What a list button leaves for the window: the change (already made to the
// sheet's list), and where the focus goes. After every press the window sets
// the list's edited flag, applies the change, refreshes the list and then
// applies the focus, selecting the entry box's whole text when asked.
struct ResultadoLista {
    CambioLista cambio;
    bool rechazada = false;           // a rule or the entry's leave check refused
    // The entry's leave check refused: the button did not act, and the box
    // keeps the value for the clerk to mend. Otherwise the list is refreshed,
    // refusal or not, and the box shows its first row.
    bool entradaRechazada = false;
    std::optional<Foco> foco;
    bool seleccionaEntrada = false;   // select the whole text of the focused entry box
    std::optional<int> listaDet;      // the entry's leave check asked for the ICD-10 picker
    Reaccion reaccion;                // boxes the entry's leave check rewrote
};

// The rules of the list buttons. "Agregar" and "Modificar" act only on an
// entry value that its leave check accepted: a value the check has not judged
// is checked first, and one it refused is left alone (the check has spoken).
class ListasHoja {
public:
    explicit ListasHoja(SalidasHoja& salidas);

    ResultadoLista Agregar(Hoja& hoja, Lista lista);
    // `actual`: the grid's current row, as a position in the sheet's list;
    // nothing when the grid has none.
    ResultadoLista Modificar(Hoja& hoja, Lista lista, std::optional<int> actual);
    ResultadoLista Borrar(Hoja& hoja, Lista lista, std::optional<int> actual);

    enum class Operacion { Agrega, Modifica, Borra };
    // The obstetric rule: at most one abortion (O00-O08) or one delivery
    // (O80-O84), never both. `numero` is the NUMAFEC of the row a change
    // replaces, which is left out of the search. Shows its message titled
    // "Hoja de Velmorias - 11" and returns false when it refuses.
    bool CausaObs(const Hoja& hoja, const QString& codigo, Operacion operacion, int numero);

private:
    // Runs the entry's leave check when its value was not judged; false when
    // the value stands refused.
    bool entradaAceptada(Hoja& hoja, Lista lista, ResultadoLista& r);
    bool procedimientoValido(const QString& codigo);
    void dice(const QString& mensaje);

    SalidasHoja& salidas_;
};

// Applies a button's change to the list's work table (temp.TMPGRIDAFEC and
// its siblings, as leeListasTrabajo reads them): numbered lists find their row
// by its number, the others by its position in rowid order. A failure throws
// db::DbError and changes nothing.
void aplicaCambioLista(db::Database& db, Lista lista, const CambioLista& cambio);

// Saving re-verifies each consulting physician: the unit of the sheet must be
// in CATNOVEK, each licence number among its Medicos, and none may be the
// responsible physician. Refuses with the message naming the number and the
// focus on box 65; a lookup that fails refuses with its error.
Verificacion VerificaInterconsultas(Hoja& hoja, db::ProgramState& estado, ui::Prompter& prompter);

} // namespace vel::capture
