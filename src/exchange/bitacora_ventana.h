#pragma once

#include <QDialog>

class QTableView;

namespace vel::db {
class Database;
}
namespace vel::ui {
class Prompter;
class RowSetModel;
}

namespace vel::exchange {

// The exchange log viewer: backups, sends and receipts in three grids.
class FrmBitacora : public QDialog {
    Q_OBJECT
public:
    FrmBitacora(db::Database& db, ui::Prompter& prompter, QWidget* parent = nullptr);

    // Fills the three grids; a failure to read the log is shown.
    void CargaBitacora();

private:
    void cmdLimpiar_Click();

    db::Database& db_;
    ui::Prompter& prompter_;
    QTableView* grids_[3] = {};
    ui::RowSetModel* modelos_[3] = {};
};

} // namespace vel::exchange
