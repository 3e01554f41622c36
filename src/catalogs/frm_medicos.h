#pragma once

#include "catalogs/abridores.h"
#include "catalogs/navegador.h"

#include <QMap>
#include <QStringList>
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

// The physicians window: browses and searches Medicos, and adds physicians,
// corrects their names and deletes them. The rules are in medicos.h.
class FrmMedicos : public QWidget {
    Q_OBJECT
public:
    enum class Modo { Consulta, Alta, Cambio };

    FrmMedicos(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent = nullptr);
    ~FrmMedicos() override;

    // Shows the rows read, whole: the first current, browsing; the search
    // boxes emptied, or left with their texts.
    void carga(std::shared_ptr<const db::RowSet> filas, bool conservaBusqueda = false);

    Modo modo() const { return modo_; }
    Navegador& navegador() { return nav_; }
    ui::CampoTexto* caja(int indice) const { return cajas_.value(indice); }
    ui::BarraDatos* barra() const { return barra_; }
    QTableView* grid() const { return grid_; }
    void pulsa(int boton);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void construye();
    void enBoton(int boton);
    void enBusqueda(int caja);
    void muestraActual();
    void sincronizaGrid();
    void ponModo(Modo m);
    // Reads the table again, whole, the search boxes keeping their texts;
    // false (and said) on failure.
    bool recarga();
    void refresca();
    void alta();
    void cambio();
    void graba();
    void cancela();
    void baja();
    bool saleDeCaja(int indice);
    void preguntaEsc();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    Navegador nav_;
    Modo modo_ = Modo::Consulta;
    QStringList llave_; // the row being changed

    ui::BarraDatos* barra_ = nullptr;
    QGroupBox* fraDatos_ = nullptr;
    QGroupBox* fraBuscar_ = nullptr;
    QLabel* lblNovek_ = nullptr;
    QTableView* grid_ = nullptr;
    ui::RowSetModel* modelo_ = nullptr;
    QMap<int, ui::CampoTexto*> cajas_;
    bool sincronizando_ = false;
    bool validando_ = false;
};

// Opens the physicians window (only brought forward while an add or change
// is in progress): reads Medicos under the hourglass and "Un momento por
// favor.....", which go on every way out.
QWidget* MuestraCatMedicos(db::ProgramState& estado, ui::Prompter& prompter, const Anfitrion& anfitrion);

} // namespace vel::catalogs
