#pragma once

#include "catalogs/abridores.h"
#include "catalogs/navegador.h"

#include <QMap>
#include <QWidget>

class QGroupBox;
class QLabel;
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

// The age-group window: browses and searches CATGPOEDAD and adds, changes and
// deletes groups; the rules are in gpo_edad.h.
class FrmCatGpoEdad : public QWidget {
    Q_OBJECT
public:
    enum class Modo { Consulta, Alta, Cambio };

    FrmCatGpoEdad(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~FrmCatGpoEdad() override;

    void carga(std::shared_ptr<const db::RowSet> filas);

    Modo modo() const { return modo_; }
    Navegador& navegador() { return nav_; }
    ui::CampoTexto* caja(int indice) const { return cajas_.value(indice); }
    ui::BarraDatos* barra() const { return barra_; }
    QTableView* grid() const { return grid_; }
    void pulsa(int boton);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construye();
    void enBoton(int boton);
    void enBusqueda(int caja);
    void muestraActual();
    void sincronizaGrid();
    void ponModo(Modo m);
    bool recarga();
    void graba();
    void cancela();
    void baja();
    void saleDeCaja(int indice);

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    Navegador nav_;
    Modo modo_ = Modo::Consulta;
    QString nombreOriginal_;

    ui::BarraDatos* barra_ = nullptr;
    QGroupBox* fraDatos_ = nullptr;
    QGroupBox* fraBuscar_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::RowSetModel* modelo_ = nullptr;
    QMap<int, ui::CampoTexto*> cajas_;
    QMap<int, QLabel*> etiquetas_;
    bool sincronizando_ = false;
    bool validando_ = false;
    // The box the focus is being sent back to: the box it briefly reached
    // is not checked on the way back.
    ui::CampoTexto* regreso_ = nullptr;
};

QWidget* MuestraCatGpoEdad(db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion);

} // namespace vel::catalogs
