#pragma once

#include "lookups/destinos.h"
#include "lookups/listas.h"
#include "lookups/seleccion.h"

#include <QDialog>
#include <QSize>
#include <QStringList>
#include <memory>
#include <vector>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;
class QTabWidget;

namespace vel::db {
class Database;
}

namespace vel::ui {
class BarraDatos;
class CampoTexto;
class Prompter;
class RowSetModel;
} // namespace vel::ui

namespace vel::lookups {

// A search box as the window shows it.
struct DefinicionCaja {
    int indice;
    QString etiqueta;
    int maximo;                     // 0: no limit
    int columna;                    // list column it searches
    ui::IndiceBusqueda::Modo modo;
    QString caracteres;             // keys accepted (after upper-casing); empty: any printable key
};

// What tells one pick list from another: names, captions, boxes, columns and
// the few keys that behave differently.
struct DefinicionDialogo {
    Dialogo tipo = Dialogo::Catalogo;
    QString nombre;                  // objectName of the window
    QString titulo;                  // window caption
    QString tituloMarco;             // caption of fraSeleccion
    QString tituloSinCoincidencias;  // title of the no-match message
    QString textoSinCoincidencias = QStringLiteral("No se encontro ningun registro....");
    // Caption with the position: %1 the current row, %2 the rows shown;
    // empty gives "Catálogos. Registro : n de N".
    QString formatoLeyenda;
    std::vector<DefinicionCaja> cajas;
    QStringList encabezados;         // grid captions; an empty one keeps the column's name
    std::vector<int> anchos;         // grid column widths, twips
    int columnaElastica = -1;        // the column that takes the spare width (-1: the last)
    ReglasBusqueda reglas;
    bool enterAcepta = true;         // Enter in a search box accepts (otherwise moves on)
    bool escCancela = true;          // Esc in a search box cancels (otherwise beeps)
    bool escPita = false;            // the cancelling Esc beeps as well
    bool escRejillaCancela = true;   // Esc in the grid cancels (otherwise beeps)
    bool rechazaApostrofo = false;
    bool saltoDigito = false;        // a digit typed in the grid jumps to the first code with it
    bool navegacion = false;         // toolbar buttons 1 to 4 move
    bool leyendaRegistro = false;    // caption "Catálogos. Registro : n de N"
    bool botones = false;            // cmdDatos(0) "&Aceptar", cmdDatos(1) "&Cancelar"
    QString pestana;                 // caption of the one tab of SSTab1; none when empty
    bool etiquetasArriba = true;     // label over its box (otherwise beside it, three pairs a row)
    QSize tamano{560, 460};
};

// Outcome of reading a list.
enum class Carga { Filas, Vacia, Fallo };

// A modal pick list: search boxes over a grid of rows read once, accept
// writing the chosen code into the caller's box (through the registry of
// target boxes) while the dialog is still open, cancel writing nothing.
class DialogoSeleccion : public QDialog {
    Q_OBJECT
public:
    // `codigo` is the caller code for this one opening.
    DialogoSeleccion(DefinicionDialogo def, int codigo, ui::Prompter& prompter, QWidget* parent = nullptr,
                     Destinos& destinos = Destinos::global());
    ~DialogoSeleccion() override;

    // Reads the list. On Fallo `error` gets the engine's text.
    Carga carga(db::Database& db, const Sentencia& sentencia, QString* error = nullptr);
    // Shows rows read elsewhere.
    void muestra(db::RowSet filas);

    const DefinicionDialogo& definicion() const { return def_; }
    int codigo() const { return codigo_; }
    Seleccion& seleccion() { return *sel_; }
    ui::CampoTexto* caja(int indice) const;
    QLabel* etiqueta(int indice) const;
    QTableView* rejilla() const { return dbgSeleccion_; }
    ui::BarraDatos* barra() const { return tbrDatos_; }
    ui::RowSetModel* modelo() const { return modelo_; }

    // Accept: writes the chosen row's column into the caller's box and closes.
    // A caller code with no box closes and writes nothing; with no row, no
    // value, or a box that is gone it beeps and stays open.
    virtual void AsignaDatos();
    // Cancel: closes and writes nothing.
    void Cancela();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    Destinos& destinos() const { return destinos_; }
    ui::Prompter& prompter() const { return prompter_; }

private:
    void construye();
    QWidget* construyeBusqueda();
    void alCambiarTexto(int indice);
    void alPulsarBoton(int indice);
    void alCambiarFila(int fila);
    bool teclaCaja(QKeyEvent* e);
    bool teclaRejilla(QKeyEvent* e);
    void sincronizaCajas();
    void sincronizaRejilla();
    void muestraActual();
    QString leyenda() const;
    void aplicaAnchos();

    DefinicionDialogo def_;
    int codigo_;
    ui::Prompter& prompter_;
    Destinos& destinos_;
    std::unique_ptr<Seleccion> sel_;
    ui::RowSetModel* modelo_ = nullptr;
    QTableView* dbgSeleccion_ = nullptr;
    ui::BarraDatos* tbrDatos_ = nullptr;
    QGroupBox* fraBuscar_ = nullptr;
    QGroupBox* fraSeleccion_ = nullptr;
    QTabWidget* SSTab1_ = nullptr;
    std::vector<ui::CampoTexto*> txtDatos_;
    std::vector<QLabel*> lblDatos_;
    std::vector<QPushButton*> cmdDatos_;
    bool sincronizando_ = false;
};

} // namespace vel::lookups
