#pragma once

// The filter panel the seven report windows share: the period, the units
// (a reloading list, a fixed list or an editable combo), the location keys
// with the UNIDAD/FILTROS pair, the entitlements, the age groups and the sex,
// each present as the window's ConfigVentana says. Controls carry the names
// the windows have always used (mskFechaIni, lstUnidades, chkTodasUnidades,
// txtEdo, cboNovek, optSexH, ...), so tests and windows find them by name.
//
//     auto* panel = new PanelFiltros(VentanaReporte::ListaDet, estado.cnBase, prompter, this);
//     panel->carga();                       // fills the lists; a failure is shown, the window still opens
//     OpcionesPanel op = panel->opciones(); // the clerk's choices as plain values
//
// Each list keeps its select-all box ticked exactly when every item is ticked.
// The panel runs no query but its fillings and checks nothing.

#include "reports/opciones.h"

#include "ui/caja_fecha.h"
#include "ui/campo.h"

#include <QLineEdit>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace vel::db {
class Database;
class DbError;
}

namespace vel::ui {
class Prompter;
}

namespace vel::reports {

// A location-key box: the shared box taking only its characters, whatever
// way they arrive; it keeps the case typed, never moves the focus on and
// gives Enter no meaning. Refusals beep only when asked.
class CajaClave : public ui::CampoTexto {
    Q_OBJECT
public:
    CajaClave(const QString& caracteres, bool soloDigitos, bool beepAlRechazar, int largo, ui::Prompter& prompter,
              QWidget* parent = nullptr);
};

// The error box of every report layer: "n - description", titled "Velmorias".
void muestraErrorBase(ui::Prompter& prompter, const db::DbError& e);
QString textoErrorBase(const db::DbError& e);

class PanelFiltros : public QWidget {
    Q_OBJECT
public:
    PanelFiltros(VentanaReporte ventana, db::Database& db, ui::Prompter& prompter, QWidget* parent = nullptr);

    const ConfigVentana& config() const { return cfg_; }

    // Fills the lists and sets the defaults. A failing query shows the error
    // box and stops the filling there. False on failure.
    bool carga();

    // The choices as the panel shows them now.
    OpcionesPanel opciones() const;

    // Gives the focus to a control of the panel by its name (after a refusal).
    void enfoca(const QString& nombre);

    // "UNIDAD" / "FILTROS" as a click would choose them.
    void eligeUnidad();
    void eligeFiltros();

    QListWidget* lstUnidades() const { return lstUnidades_; }
    QListWidget* lstDerechohabiencia() const { return lstDerechos_; }
    QListWidget* lstGpoEdades() const { return lstGrupos_; }
    QComboBox* cboNovek() const { return cboNovek_; }

private:
    void construye();
    QWidget* construyeUnidades();
    void enlazaLista(QListWidget* lista, QCheckBox* todo);
    void llenaUnidades(QListWidget* lista, bool ordenadas);
    void llenaCombo();
    void llenaDerechos();
    void llenaGrupos();
    void marcaTodo(QListWidget* lista, QCheckBox* todo);
    void layoutFiltros();

    ConfigVentana cfg_;
    db::Database& db_;
    ui::Prompter& prompter_;

    ui::CajaFecha* mskFechaIni_ = nullptr;
    ui::CajaFecha* mskFechaFin_ = nullptr;
    QRadioButton* optNovek_ = nullptr;
    QRadioButton* optTorqa_ = nullptr;
    QGroupBox* fraDatosUnidades_ = nullptr;
    QListWidget* lstUnidades_ = nullptr;
    QCheckBox* chkUnidades_ = nullptr;
    QComboBox* cboNovek_ = nullptr;
    QVector<CajaClave*> claves_;
    QListWidget* lstDerechos_ = nullptr;
    QCheckBox* chkAllDerechohabiencia_ = nullptr;
    QListWidget* lstGrupos_ = nullptr;
    QCheckBox* chkSelectAll_ = nullptr;
    QRadioButton* optSexT_ = nullptr;
    QRadioButton* optSexH_ = nullptr;
    QRadioButton* optSexM_ = nullptr;
    QRadioButton* optSexNE_ = nullptr;
};

} // namespace vel::reports
