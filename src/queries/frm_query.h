#pragma once

#include "queries/campos.h"
#include "ui/ganchos.h"

#include <QDialog>
#include <QVector>
#include <optional>

class QLabel;
class QPushButton;

namespace vel::db {
class Database;
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::queries {

class PanelCriterio;

// The criteria text the filter builder offers again at its next opening
// (one for both modes, for the life of the program).
QString& sCriterioConsulta();

// The filter builder: narrows the capture window's sheets or the ICD-10
// list. Modal; the result is read after exec() returns Accepted.
class FrmQuery : public QDialog {
    Q_OBJECT
public:
    FrmQuery(db::ProgramState& estado, Modo modo, ui::Prompter& prompter, QWidget* parent = nullptr);

    PanelCriterio* panel() const { return panel_; }
    // Sheets mode: the chosen sheets, rerun by the capture window on requery.
    std::optional<ui::FuenteHojas> fuente() const { return fuente_; }
    // ICD-10 mode: the matching codes in code order.
    std::optional<QStringList> causas() const { return causas_; }

    void cmdRunQuery_Click();
    void cmdEdicion_Click(int index);

    void done(int r) override;

private:
    db::ProgramState& estado_;
    db::Database& db_;
    Modo modo_;
    ui::Prompter& prompter_;
    PanelCriterio* panel_;
    QVector<QLabel*> lblLabels;
    QPushButton* cmdRunQuery;
    QPushButton* cmdClose;
    QVector<QPushButton*> cmdEdicion;
    std::optional<ui::FuenteHojas> fuente_;
    std::optional<QStringList> causas_;
};

} // namespace vel::queries
