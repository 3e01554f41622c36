#pragma once

#include "capture/caja_captura.h"
#include "capture/hoja.h"
#include "capture/listas_hoja.h"
#include "capture/listas_trabajo.h"
#include "capture/modos.h"
#include "capture/reglas_hoja.h"
#include "capture/rs_velmorias.h"
#include "capture/salidas_hoja.h"
#include "ui/guarda_foco.h"

#include <functional>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

class QGroupBox;
class QLabel;

namespace vel::db {
class DbError;
class ProgramState;
}
namespace vel::ui {
class BarraDatos;
class Prompter;
}

namespace vel::capture {

class ListaHija;

// The attendance-sheet window. It browses the record set of sheets, shows
// the current one in its boxes and four lists, and adds, changes and deletes
// sheets through the toolbar. Rules and storage live in plain classes; the
// window gathers its boxes into a Hoja, calls them and shows the outcome.
class FrmVelmorias : public QWidget, public SelectorCatalogo {
    Q_OBJECT
public:
    FrmVelmorias(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~FrmVelmorias() override;

    // The menu's opener: the sheets in unit, discharge date and folio order,
    // browsing mode, the first sheet shown. Asks first when a sheet is being
    // edited (No keeps the edit). False when it did not open (the error was
    // shown, or the clerk cancelled the reading); a set already open stays
    // as it was.
    bool AbreCaptura();

    // Replaces the record set; throws db::DbError and keeps the old one.
    void AbreRsVelmorias(RsVelmorias::Orden orden);
    void AbreRsVelmorias(ui::FuenteHojas fuente);
    // Runs `lee` (a reading of the record set) under the program's progress
    // window with "Cancelar", `texto` in status panel 1. False when the clerk
    // cancelled: the set read before stays as it was. Other failures throw.
    bool leeConjunto(const QString& texto, const std::function<void()>& lee);

    void LlenaDatos();
    void LimpiaCampos();
    void Actualiza_Ubicacion();
    void tbrDatos_ButtonClick(int boton);
    void tbrDatos_ButtonMenuClick(int item);

    void RefrescaGridAfecciones() { refrescaGrid(Lista::Afecciones); }
    void RefrescaGridProcedimientos() { refrescaGrid(Lista::Procedimientos); }
    void RefrescaGridMedicos() { refrescaGrid(Lista::Medicos); }
    void RefrescaGridMedicamentos() { refrescaGrid(Lista::Medicamentos); }

    Modo modo() const { return modo_; }
    bool editando() const { return modo_ != Modo::Consulta; }
    RsVelmorias& rsVelmorias() { return rs_; }
    ListasTrabajo& listas() { return listas_; }
    ReglasHoja& reglas() { return reglas_; }
    ui::BarraDatos* barra() const { return barra_; }
    ListaHija* lista(Lista l) const { return listas_w_[static_cast<size_t>(l)]; }
    CajaCaptura* txtDatos(int i) const { return txt_.at(static_cast<size_t>(i)); }
    FechaCaptura* mskDatos(int i) const { return msk_.at(static_cast<size_t>(i)); }
    QLabel* lblDatos(int i) const { return lbl_.value(i); }

    // The sheet as the boxes, labels, flags and work tables hold it.
    Hoja hojaActual(bool conListas = true);
    // Writes back what a rule changed: boxes (governing ones first), their
    // enabled state, labels and the window's flags.
    void aplicaHoja(const Hoja& antes, const Hoja& despues);

    bool bTecleo() const { return bTecleo_; }
    bool bPreguntaEstancia() const { return bPreguntaEstancia_; }

    // The Esc question; true when the clerk chose to abandon the edit, which
    // is then cancelled.
    bool preguntaTerminar();

    // Edits of the list buttons: the list's flag set, the work table changed,
    // the list refreshed.
    void agregaEnLista(Lista l, const QVariantList& valores);
    bool reemplazaEnLista(Lista l, int fila, const QVariantList& valores);
    bool quitaDeLista(Lista l, int fila);

    // Change reaction of a box: its description and dependent boxes follow;
    // the clerk's own input into a full box queues the move to the next one.
    void txtDatos_Change(Caja caja);
    // The leave check of a box, run once per real leave; what it found.
    Salida saleDeCaja(Caja caja);
    // Double-click: the box's pick list.
    void txtDatos_DblClick(int indice);
    // The list buttons.
    void cmdAgrega(Lista l);
    void cmdModifica(Lista l);
    void cmdBorra(Lista l);
    void botonLista(Lista l, const std::function<ResultadoLista(Hoja&)>& regla);

    // The procedures' pick list for a refused code (caller code 2221).
    std::optional<QString> SeleccionaCatalogo(int iCampoSel) override;

    SalidasHoja& salidas() { return salidas_; }

Q_SIGNALS:
    // A box's text changed, by the clerk or by code.
    void cajaCambiada(vel::capture::Caja caja);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void conectaEventos();
    void alCambiarFoco(QWidget* antes, QWidget* ahora);
    std::optional<Caja> cajaDe(const QObject* o) const;
    QWidget* widgetDe(Caja caja) const;
    void aplicaFoco(const std::optional<Foco>& foco, bool selecciona = false);
    void aplicaSalida(const Hoja& antes, const Hoja& despues, const Salida& s);
    void abreListaDet(int modo);
    void resultadoLista(Lista l, const Hoja& antes, Hoja& h, const ResultadoLista& r);
    std::optional<int> filaActual(Lista l) const;
    void olvidaJuicios();
    void construye();
    void construyeCabecera(QGroupBox* marco);
    void construyeDatos(QGroupBox* marco);
    void ordenTabulacion();
    void configuraAtajos();
    CajaCaptura* creaCaja(int indice, QWidget* padre);
    QLabel* creaEtiqueta(int indice, bool naranja, QWidget* padre);

    void ponModo(Modo modo);
    // Browsing: the keyboard on the toolbar's Tab stop, unless another
    // window holds it.
    void enfocaBarra();
    void ponTexto(Caja caja, const QString& texto);
    QString texto(Caja caja) const;
    void abreDependientes();
    void cierraDependientes();
    void habilitaEdicionCabecera(bool activo);
    ui::LlaveHoja llaveCajas() const;
    void refrescaGrid(Lista l);
    void refrescaListas(bool limpiaBanderas);

    void navega(int boton);
    void altas();
    void cambios();
    void grabar();
    void cancelar();
    void bajas();
    void regresaAConsulta(const std::optional<ui::LlaveHoja>& guardada, const std::optional<ui::LlaveHoja>& mostrar);
    void muestraErrorBarra(const db::DbError& e);
    void actualizaMenuBuscar();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    ReglasHoja reglas_;
    SalidasHoja salidas_;
    ListasHoja listasHoja_;
    RsVelmorias rs_;
    ListasTrabajo listas_;
    AnfitrionCajas anfitrion_;

    Modo modo_ = Modo::Consulta;
    bool bTecleo_ = false;
    bool bPreguntaEstancia_ = false;
    QString sEstancia_;
    // The sheet of this window's last "Cambios" (vMarcador), by key.
    std::optional<ui::LlaveHoja> vMarcador_;
    bool cerrando_ = false;
    bool mostrada_ = false;
    // Leave checks: the reason the last box lost the focus, whether a check
    // (or its messages and lists) is running, and the box a pick list of the
    // clerk's own is filling.
    Qt::FocusReason razonSalida_ = Qt::OtherFocusReason;
    QPointer<QWidget> salida_;
    int enSalida_ = 0;
    std::optional<int> cajaEnLista_;
    bool escribiendo_ = false;
    // Where the keyboard belongs when the window comes back from a message,
    // a pick list or another window.
    ui::GuardaFoco foco_{this};

    ui::BarraDatos* barra_ = nullptr;
    std::array<CajaCaptura*, Hoja::kCajas> txt_{};
    std::array<FechaCaptura*, 3> msk_{};
    QHash<int, QLabel*> lbl_;
    std::array<QGroupBox*, 2> fraDatos_{};
    QGroupBox* frame1_ = nullptr;
    std::array<ListaHija*, 4> listas_w_{};
};

} // namespace vel::capture
