#pragma once

#include <QDate>
#include <QDialog>

class QLineEdit;

namespace vel::db {
class ProgramState;
}
namespace vel::ui {
class Prompter;
}

namespace vel::exchange {

// The backup window: the clerk picks where the archive goes. "&Aceptar"
// takes the destination and closes the window; the caller then runs the
// backup (respaldaBase) with destino().
class FrmRespaldarBase : public QDialog {
    Q_OBJECT
public:
    FrmRespaldarBase(db::ProgramState& estado, ui::Prompter& prompter, const QDate& hoy = QDate::currentDate(),
                     QWidget* parent = nullptr);

    QString sNombreRespaldo() const { return nombre_; }
    // The full path of the archive to write, as the box holds it.
    QString destino() const;

private:
    void cmdRuta_Click();

    db::ProgramState& estado_;
    ui::Prompter& prompter_;
    QString nombre_;
    QLineEdit* txtRuta_ = nullptr;
};

} // namespace vel::exchange
