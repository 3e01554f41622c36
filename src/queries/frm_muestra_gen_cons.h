#pragma once

#include "queries/exportacion.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QTableView;
class QTabWidget;

namespace vel::db {
class Database;
class ProgramState;
}
namespace vel::ui {
class BarraDatos;
class Prompter;
}

namespace vel::queries {

class ModeloGenConsul;

// The result viewer: GENCONSUL in a grid, browsed with the toolbar, and
// exported in the format chosen in the generator window. Modal.
class FrmMuestraGenCons : public QDialog {
    Q_OBJECT
public:
    FrmMuestraGenCons(db::ProgramState& estado, Formato formato, Protegidos protegidos, ui::Prompter& prompter,
                      QWidget* parent = nullptr);

    ModeloGenConsul* modelo() const { return modelo_; }
    int iFormato() const { return int(formato_); }

    // The export; true when a file was written (the viewer then closes).
    bool AsignaDatos();
    void tbrDatos_ButtonClick(int indice);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Carga_TablaConsulta();
    void actualizaPosicion();
    void mueveA(int fila);

    db::ProgramState& estado_;
    db::Database& db_;
    Formato formato_;
    Protegidos protegidos_;
    ui::Prompter& prompter_;
    ModeloGenConsul* modelo_;
    QTabWidget* SSTab1;
    QVector<QLabel*> lblDatos;
    QTableView* dbgSeleccion;
    ui::BarraDatos* tbrDatos;
    QLabel* lblTotaliza;
};

} // namespace vel::queries
