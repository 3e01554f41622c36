#pragma once

#include "queries/archivo_consulta.h"
#include "queries/campos.h"
#include "queries/criterio.h"
#include "files/protegidos.h"

#include <QObject>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vel::db {
class Database;
}
namespace vel::ui {
class Prompter;
}

namespace vel::queries {

// The criteria builder both query windows carry: field, operator and value
// boxes, the criteria text and the And / Or / values / Limpar buttons, plus
// the query file's save and load. The window lays the controls out.
class PanelCriterio : public QObject {
    Q_OBJECT
public:
    // protegidos: what a query file may not be, to be written or read.
    PanelCriterio(QWidget* ventana, Modo modo, db::Database& db, files::Protegidos protegidos, ui::Prompter& prompter);

    Modo modo() const { return modo_; }
    QComboBox* cboField = nullptr;
    QComboBox* cboOperator = nullptr;
    QComboBox* cboValue = nullptr;
    QPlainTextEdit* txtCriteria = nullptr;
    QPushButton* cmdAnd = nullptr;
    QPushButton* cmdOr = nullptr;
    QPushButton* cmdGetValues = nullptr;
    QPushButton* cmdClear = nullptr;

    void cmdAnd_Click();
    void cmdOr_Click();
    void cmdGetValues_Click();
    void cboField_Click();
    void cmdClear_Click();

    // The condition boxes under their captions (field, operator, value), the
    // value widest.
    QGridLayout* rejillaCondicion(QLabel* campo, QLabel* operador, QLabel* valor) const;
    // The And, Or and values buttons in a row.
    QHBoxLayout* filaConectores() const;

    // Puts the cursor where a criteria text was refused.
    void senala(const ErrorCriterio& e);
    // The query as the boxes hold it (kind and chosen fields left to the window).
    ArchivoConsulta consulta(int tipo) const;
    // Puts a loaded query back: field, operator, value, criteria.
    void aplica(const ArchivoConsulta& a);

    // Saves the query to a file the clerk chooses; refusals shown as the
    // query windows show them. Returns true when written.
    bool graba(const ArchivoConsulta& a);
    // Asks for a file and reads it whole for this window kind; nothing is
    // changed unless the file is accepted.
    std::optional<ArchivoConsulta> carga(bool ventanaFiltro);

private:
    void agrega(Conector c);

    QWidget* ventana_;
    Modo modo_;
    db::Database& db_;
    files::Protegidos protegidos_;
    ui::Prompter& prompter_;
};

// The query windows' error box for a failure of the engine.
QString textoMuestraError(const QString& descripcion, int numero);

} // namespace vel::queries
