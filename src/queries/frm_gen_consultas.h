#pragma once

#include "queries/exportacion.h"

#include <QVector>
#include <QWidget>
#include <functional>

class QDialog;

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vel::db {
class Database;
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::queries {

class PanelCriterio;

// The export query generator: the fields of the result table, its condition
// and order, the export format. Modeless; always over the attendance sheets.
class FrmGenConsultas : public QWidget {
    Q_OBJECT
public:
    FrmGenConsultas(db::ProgramState& estado, Protegidos protegidos, ui::Prompter& prompter, QWidget* parent = nullptr);

    PanelCriterio* panel() const { return panel_; }
    Formato formato() const;

    void cmdSeleccion_Click(int index);
    void cmdRunQuery_Click();
    void cmdEdicion_Click(int index);

    // The viewer a run opens, for tests; by default it is shown modally.
    std::function<void(QDialog*)> muestraVisor;

private:
    db::ProgramState& estado_;
    db::Database& db_;
    Protegidos protegidos_;
    ui::Prompter& prompter_;
    PanelCriterio* panel_;
    QVector<QLabel*> lblLabels;
    QListWidget* lstOrigen;
    QListWidget* lstSeleccion;
    QVector<QPushButton*> cmdSeleccion;
    QGroupBox* Frame1;
    QVector<QRadioButton*> optFormato;
    QVector<QRadioButton*> optOrder;
    QComboBox* cboOrderByField;
    QVector<QPushButton*> cmdEdicion;
    QPushButton* cmdRunQuery;
    QPushButton* cmdClose;
};

} // namespace vel::queries
