/*
 * PanelCriterio owns the condition controls shared by the filter and export windows: the field,
 * operator and value combos, the criteria text, and the And, Or, values and clear buttons. It
 * creates them with the host window as parent; the host places them through rejillaCondicion and
 * filaConectores. And/Or append a term to the text with agregaTermino, and the values button fills
 * the value combo with distinct database values. The panel's state is saved to, and loaded from,
 * .sql query files. Saving encodes first, then asks for a path, checks protected files, confirms
 * any replacement and writes; loading checks the extension and protection, reads at most 64 KiB
 * and decodes.
 */
#include "queries/panel_criterio.h"

#include "db/database.h"
#include "db/fechas.h"
#include "db/program_state.h"
#include "files/reemplazo.h"
#include "ui/espera.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace vel::queries {

// For example, ("x", 5) gives the header line, a blank line, "x", then "Number: 5".
QString textoMuestraError(const QString& descripcion, int numero)
{
    return QStringLiteral("The following Error occurred:\n\n%1\nNumber: %2").arg(descripcion).arg(numero);
}

// The panel is a QObject child of the window, so it is destroyed with it; its widgets are parented
// to the window directly so the host's layouts can take them.
PanelCriterio::PanelCriterio(QWidget* ventana, Modo modo, db::Database& db, files::Protegidos protegidos,
                             ui::Prompter& prompter)
    : QObject(ventana), ventana_(ventana), modo_(modo), db_(db), protegidos_(std::move(protegidos)), prompter_(prompter)
{
    cboField = new QComboBox(ventana);
    cboField->setObjectName(QStringLiteral("cboField"));
    for (const Campo& c : camposModo(modo))
        cboField->addItem(c.nombre);
    // No field is selected at first, so And and Or add nothing until one is picked.
    cboField->setCurrentIndex(-1);
    cboOperator = new QComboBox(ventana);
    cboOperator->setObjectName(QStringLiteral("cboOperator"));
    cboOperator->addItems(operadores());
    cboOperator->setCurrentIndex(0);
    cboValue = new QComboBox(ventana);
    cboValue->setObjectName(QStringLiteral("cboValue"));
    cboValue->setEditable(true);
    // NoInsert keeps typed values out of the list; only the edit text holds them.
    cboValue->setInsertPolicy(QComboBox::NoInsert);
    txtCriteria = new QPlainTextEdit(ventana);
    txtCriteria->setObjectName(QStringLiteral("txtCriteria"));
    txtCriteria->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdAnd = new QPushButton(QStringLiteral("&And dentro del criterio"), ventana);
    cmdAnd->setObjectName(QStringLiteral("cmdAnd"));
    cmdOr = new QPushButton(QStringLiteral("&Or dentro del criterio"), ventana);
    cmdOr->setObjectName(QStringLiteral("cmdOr"));
    cmdGetValues = new QPushButton(QStringLiteral("Lista &Posibles Valores"), ventana);
    cmdGetValues->setObjectName(QStringLiteral("cmdGetValues"));
    cmdClear = new QPushButton(QStringLiteral("Limpar"), ventana);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));

    connect(cmdAnd, &QPushButton::clicked, this, &PanelCriterio::cmdAnd_Click);
    connect(cmdOr, &QPushButton::clicked, this, &PanelCriterio::cmdOr_Click);
    connect(cmdGetValues, &QPushButton::clicked, this, &PanelCriterio::cmdGetValues_Click);
    connect(cmdClear, &QPushButton::clicked, this, &PanelCriterio::cmdClear_Click);
    // activated fires only on a user choice, not on setCurrentIndex from code, which is why aplica
    // calls cboField_Click itself.
    connect(cboField, &QComboBox::activated, this, &PanelCriterio::cboField_Click);
}

void PanelCriterio::agrega(Conector c)
{
    // Only the field is required; the operator and value may be empty when handed to
    // agregaTermino.
    if (cboField->currentText().isEmpty())
        return;
    txtCriteria->setPlainText(agregaTermino(txtCriteria->toPlainText(), modo_, cboField->currentText(),
                                            cboOperator->currentText(), cboValue->currentText(), c));
    // setPlainText leaves the cursor at the start, so it is moved to the end where the next term
    // will go.
    txtCriteria->moveCursor(QTextCursor::End);
    cboField->setFocus();
}

void PanelCriterio::cmdAnd_Click() { agrega(Conector::And); }
void PanelCriterio::cmdOr_Click() { agrega(Conector::Or); }

void PanelCriterio::cmdGetValues_Click()
{
    // An unknown field name clears the value text and queries nothing.
    const Campo* c = buscaCampo(modo_, cboField->currentText());
    if (!c) {
        cboValue->setEditText(QString());
        return;
    }
    ui::CursorEspera espera;
    // Emptied first: pressing the button twice never lists a value twice.
    cboValue->clear();
    QStringList valores;
    try {
        // A field with a null alias is read straight from CATCIE10; otherwise its table gets the
        // alias, so the alias-qualified c->sql() resolves.
        const QString desde = c->alias.isNull() ? QStringLiteral("CATCIE10")
                                                : QStringLiteral("%1 AS %2").arg(c->tabla(), QString(c->alias));
        const db::RowSet filas = db_.rows(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(c->sql(), desde));
        for (const auto& f : filas.rows) {
            const QVariant& v = f[0];
            // Null and blank values are skipped; dates are converted from ISO by isoATexto.
            if (v.isNull() || v.toString().trimmed().isEmpty())
                continue;
            valores << (c->clase == Clase::Fecha ? db::isoATexto(v.toString()) : v.toString());
        }
    } catch (const db::DbError&) {
        cboValue->setEditText(QString());
        return;
    }
    cboValue->addItems(valores);
    // The first value becomes the edit text; with no values, value(0) gives an empty string.
    cboValue->setEditText(valores.value(0));
    cboValue->setFocus();
}

void PanelCriterio::cboField_Click()
{
    // Choosing another field drops the earlier field's value list and typed value.
    cboValue->clear();
    cboValue->setEditText(QString());
}

void PanelCriterio::cmdClear_Click() { txtCriteria->clear(); }

QGridLayout* PanelCriterio::rejillaCondicion(QLabel* campo, QLabel* operador, QLabel* valor) const
{
    auto* g = new QGridLayout;
    g->addWidget(campo, 0, 0);
    g->addWidget(operador, 0, 1);
    g->addWidget(valor, 0, 2);
    g->addWidget(cboField, 1, 0);
    g->addWidget(cboOperator, 1, 1);
    g->addWidget(cboValue, 1, 2);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(2, 3);
    return g;
}

QHBoxLayout* PanelCriterio::filaConectores() const
{
    auto* h = new QHBoxLayout;
    h->addWidget(cmdAnd);
    h->addWidget(cmdOr);
    h->addWidget(cmdGetValues);
    return h;
}

void PanelCriterio::senala(const ErrorCriterio& e)
{
    QTextCursor cur = txtCriteria->textCursor();
    // characterCount includes the final paragraph separator, so minus one is the last valid
    // position; for "abc" the count is 4 and the cursor goes to at most 3.
    cur.setPosition(std::min<int>(e.posicion, txtCriteria->document()->characterCount() - 1));
    txtCriteria->setTextCursor(cur);
    txtCriteria->setFocus();
}

ArchivoConsulta PanelCriterio::consulta(int tipo) const
{
    ArchivoConsulta a;
    a.modo = modo_;
    // The caller names the file type, for example kFiltro from the filter window.
    a.tipo = tipo;
    a.campo = cboField->currentText();
    a.operador = cboOperator->currentText();
    a.valor = cboValue->currentText();
    a.criterio = txtCriteria->toPlainText();
    return a;
}

void PanelCriterio::aplica(const ArchivoConsulta& a)
{
    // The field is reset to -1 first, so a name matching no item leaves no field selected; names
    // are compared trimmed.
    cboField->setCurrentIndex(-1);
    for (int i = 0; i < cboField->count(); ++i)
        if (cboField->itemText(i).trimmed() == a.campo.trimmed()) {
            cboField->setCurrentIndex(i);
            break;
        }
    // Called by hand because setting the index from code does not emit activated.
    cboField_Click();
    // An operator matching no item leaves the current operator in place.
    for (int i = 0; i < cboOperator->count(); ++i)
        if (cboOperator->itemText(i).trimmed() == a.operador.trimmed()) {
            cboOperator->setCurrentIndex(i);
            break;
        }
    cboValue->setEditText(a.valor);
    txtCriteria->setPlainText(a.criterio);
}

namespace {
const QString kTitulo = QStringLiteral("Exportar");
const QString kFiltroSql = QStringLiteral("Archivos de Consultas (*.sql)");

QString carpetaDatos()
{
    return QDir(db::raizDatos()).filePath(QStringLiteral("Datos"));
}
} // namespace

bool PanelCriterio::graba(const ArchivoConsulta& a)
{
    const auto informa = [&](const QString& t) { prompter_.aviso(t, kTitulo, ui::Prompter::Icono::Informacion); };
    // The field, operator and value are each required only when the criteria text is blank.
    const bool sinCriterio = a.criterio.trimmed().isEmpty();
    if (a.campo.isEmpty() && sinCriterio) {
        informa(QStringLiteral("No ha seleccionado ningún criterio"));
        return false;
    }
    if (a.operador.isEmpty() && sinCriterio) {
        informa(QStringLiteral("No ha seleccionado ningún operador"));
        return false;
    }
    if (a.valor.isEmpty() && sinCriterio) {
        informa(QStringLiteral("No ha proporcionado ningún valor del criterio"));
        return false;
    }
    // Refused before anything is asked or written: a file never holds less than was meant.
    const CodificaResultado cod = codificaConsulta(a);
    if (!cod.ok()) {
        informa(cod.error);
        return false;
    }
    // The suggestion is Consulta.sql in the data folder; an empty result means the user cancelled.
    const QString elegido = ui::selectorArchivos().nombreNuevo(
        ventana_, QStringLiteral("Exportar Datos"), QDir(carpetaDatos()).filePath(QStringLiteral("Consulta.sql")), kFiltroSql);
    if (elegido.isEmpty())
        return false;
    QString error;
    // An empty path means refusal, and error then holds the text to show.
    const QString ruta = rutaConsultaAGuardar(elegido, &error);
    if (ruta.isEmpty()) {
        informa(error);
        return false;
    }
    // A non-empty reason refuses with a critical notice before any replacement prompt.
    if (const QString motivo = files::motivoProtegido(protegidos_, ruta); !motivo.isEmpty()) {
        prompter_.aviso(motivo, kTitulo, ui::Prompter::Icono::Critico);
        return false;
    }
    if (!ui::confirmaReemplazo(prompter_, ruta, QStringLiteral("Exportar Datos")))
        return false;
    // Written where the system reaches with the name as judged, and over the
    // earlier file only once whole.
    try {
        // The writer reports success only when every byte was written; the second callback turns a
        // failure into "code - reason".
        files::escribeEnLugarDe(
            ruta, [&](QFile& f) { return f.write(cod.bytes) == cod.bytes.size(); },
            [](const QFileDevice& f, const QString& razon) {
                return QStringLiteral("%1 - %2").arg(int(f.error())).arg(razon);
            });
    } catch (const files::ErrorArchivo& e) {
        informa(e.mensaje());
        return false;
    }
    return true;
}

std::optional<ArchivoConsulta> PanelCriterio::carga(bool ventanaFiltro)
{
    const auto informa = [&](const QString& t) { prompter_.aviso(t, kTitulo, ui::Prompter::Icono::Informacion); };
    const QString ruta = ui::selectorArchivos().abrir(ventana_, QStringLiteral("Exportar Datos"), carpetaDatos(), kFiltroSql);
    if (ruta.isEmpty())
        return std::nullopt;
    const QString nombre = QFileInfo(ruta).fileName();
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    // The extension check ignores case: "a.Sql" passes, while "a" (no dot) and "a.sql.bak" are
    // refused.
    if (punto < 0 || nombre.mid(punto + 1).toUpper() != QLatin1String("SQL")) {
        informa(QStringLiteral("Formato de archivo invalido, extensión diferente a SQL, verifique por favor......"));
        return std::nullopt;
    }
    // Read and closed here, a database's file would lose the engine's locks.
    if (const QString motivo = files::motivoProtegido(protegidos_, ruta, files::Uso::Leer); !motivo.isEmpty()) {
        prompter_.aviso(motivo, kTitulo, ui::Prompter::Icono::Critico);
        return std::nullopt;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        informa(QStringLiteral("%1 - %2").arg(int(f.error())).arg(files::textoFallaArchivo(f)));
        return std::nullopt;
    }
    // Only the first 64 KiB are read; anything longer reaches the decoder cut short.
    const QByteArray bytes = f.read(64 * 1024);
    // ventanaFiltro and the mode go to the decoder; the decoded query is returned for the caller
    // to apply.
    const DecodificaResultado d = decodificaConsulta(bytes, ventanaFiltro, modo_);
    if (!d.ok()) {
        informa(d.error);
        return std::nullopt;
    }
    return d.archivo;
}

} // namespace vel::queries
