#pragma once

#include "catalogs/configuracion.h"
#include "catalogs/navegador.h"

#include <QMap>
#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QTabWidget;
class QTableView;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class BarraDatos;
class CampoTexto;
class Prompter;
class RowSetModel;
} // namespace vel::ui

namespace vel::catalogs {

// One window for every browse-only catalogue, laid out and ruled by its row
// of the configuration table: data boxes showing the current row, search
// boxes that narrow the rows as the clerk types, the grid and the toolbar.
class FrmCatalogo : public QWidget {
    Q_OBJECT
public:
    FrmCatalogo(const ConfigCatalogo& config, db::ProgramState& estado, ui::Prompter& prompter,
                QWidget* parent = nullptr);
    ~FrmCatalogo() override;

    const ConfigCatalogo& config() const { return config_; }
    Navegador& navegador() { return nav_; }

    // Shows a fresh read of the catalogue: unfiltered, the first row current,
    // the search boxes empty; buttons 1 to 4 follow the row count.
    void carga(std::shared_ptr<const db::RowSet> filas);

    ui::CampoTexto* caja(int indice) const;
    // The boxes in tab order: the data boxes by index, then the search boxes.
    QList<QWidget*> controles() const;
    ui::BarraDatos* barra() const { return barra_; }
    QTableView* grid() const { return grid_; }

    // Runs a toolbar button as a click would.
    void pulsa(int boton);

private:
    void construye();
    void enBoton(int boton);
    void enBusqueda(int caja);
    void muestraActual();
    void sincronizaCajas();
    void sincronizaGrid();
    void enFilaGrid(int fila);
    // Whether a column holds a code: a data box of a short length shows it.
    bool esClave(const QString& columna) const;
    bool eventFilter(QObject* o, QEvent* e) override;

    ConfigCatalogo config_;
    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    Navegador nav_;

    ui::BarraDatos* barra_ = nullptr;
    QTabWidget* tab_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::RowSetModel* modelo_ = nullptr;
    QMap<int, QWidget*> datos_;      // data boxes by index
    QMap<int, ui::CampoTexto*> busca_; // search boxes by index
    QMap<int, QLabel*> etiquetas_;   // bound labels by index
    bool sincronizando_ = false;
};

} // namespace vel::catalogs
