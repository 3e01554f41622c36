#pragma once

#include "catalogs/abridores.h"
#include "catalogs/lista_detallada.h"
#include "catalogs/navegador.h"

#include <QMap>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class BarraDatos;
class Prompter;
} // namespace vel::ui

namespace vel::catalogs {

// The ICD-10 catalogue one diagnosis at a time: code, name, sex, age limits,
// six flags and the two tabulation codes; "&Tabla" shows the whole catalogue
// in the picker, "&Buscar" narrows the rows through the query builder.
class FrmCatListaDetallada : public QWidget {
    Q_OBJECT
public:
    FrmCatListaDetallada(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~FrmCatListaDetallada() override;

    // What "&Tabla" opens (the ICD-10 picker, with no target: accepting a row
    // writes nothing). The button stays disabled while none is set.
    static void setAbreTabla(std::function<void(QWidget* padre)> abre);

    // Shows the rows read (the first current); buttons 1 to 4 follow the count.
    void carga(std::shared_ptr<const db::RowSet> filas);
    // Reads the catalogue again under the criteria and shows it; a failure is
    // said and the window keeps its rows.
    bool CargaListaDetallada(const CriterioCie10& criterio);

    Navegador& navegador() { return nav_; }
    QWidget* caja(int indice) const { return cajas_.value(indice); }
    ui::BarraDatos* barra() const { return barra_; }
    QPushButton* cmdAceptar() const { return cmdAceptar_; }
    QPushButton* cmdBuscar() const { return cmdBuscar_; }
    void pulsa(int boton);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void construye();
    void enBoton(int boton);
    void muestraActual();
    void actualizaBotones();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    Navegador nav_;
    ui::BarraDatos* barra_ = nullptr;
    QMap<int, QWidget*> cajas_;
    QMap<int, QLabel*> etiquetas_;
    QMap<int, QCheckBox*> chk_;
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdBuscar_ = nullptr;
};

QWidget* MuestraCatListaDetallada(db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion);

} // namespace vel::catalogs
