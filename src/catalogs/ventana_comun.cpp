#include "catalogs/ventana_comun.h"

#include "db/program_state.h"
#include "ui/campo.h"
#include "ui/prompter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTableView>
#include <algorithm>

namespace vel::catalogs {

namespace {

// Esc in a box is no key of any set: it beeps.
class FiltroEsc : public QObject {
public:
    FiltroEsc(QObject* padre, ui::Prompter& prompter) : QObject(padre), prompter_(prompter) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            prompter_.beep();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    ui::Prompter& prompter_;
};

} // namespace

ui::CampoTexto* creaCaja(QWidget* padre, int indice, int largo, const QString& conjunto, ui::Prompter& prompter)
{
    auto* caja = new ui::CampoTexto(padre);
    caja->setObjectName(QStringLiteral("txtDatos_%1").arg(indice));
    caja->setMaxLength(largo);
    caja->setPrompter(&prompter);
    if (conjunto.isEmpty()) {
        caja->setConjunto(ui::CampoTexto::Conjunto::Todo);
        caja->setMayusculas(false);
    } else {
        caja->setCaracteres(conjunto);
    }
    caja->installEventFilter(new FiltroEsc(caja, prompter));
    // Pasted text obeys the same set as typed keys; textEdited comes before
    // the window's own handler, which is connected later.
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja](const QString& t) {
        QString limpio;
        for (QChar c : t) {
            if (!caja->admite(c))
                continue;
            limpio += caja->conjunto() == ui::CampoTexto::Conjunto::Todo ? c : c.toUpper();
        }
        limpio.truncate(caja->maxLength());
        if (limpio != t) {
            const QSignalBlocker b(caja);
            caja->setText(limpio);
        }
    });
    const int ancho = caja->fontMetrics().horizontalAdvance(QLatin1Char('W')) * std::min(largo, 30) + 12;
    if (largo <= 30)
        caja->setFixedWidth(ancho);
    else
        caja->setMinimumWidth(ancho);
    return caja;
}

void coloca(QWidget* ventana, double dx, double dy)
{
    if (!ventana || dx <= 0 || dy <= 0)
        return;
    QWidget* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()) ? ventana->parentWidget() : ventana;
    QWidget* area = marco->parentWidget();
    if (!area)
        return;
    const double x = area->width() / dx - marco->width() / dx;
    const double y = area->height() / dy - marco->height() / dy;
    marco->move(std::max(0, static_cast<int>(x)), std::max(0, static_cast<int>(y)));
}

void cierraVentana(QWidget* ventana)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()))
        sub->close();
    else
        ventana->close();
}

void preparaGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
}

void anchoColumna(QTableView* grid, int columna, double twips, const QString& titulo, int caracteres)
{
    const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
    int ancho = std::max(static_cast<int>(twips / 15.0 + 0.5), fm.horizontalAdvance(titulo) + 16);
    if (caracteres > 0)
        ancho = std::max(ancho, grid->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 12);
    grid->setColumnWidth(columna, ancho);
}

void ajustaTamano(QWidget* ventana, QWidget* barra, int anchoMinimo, int altoMinimo)
{
    const QSize h = ventana->sizeHint();
    ventana->resize(std::max({anchoMinimo, barra->sizeHint().width() + 16, h.width()}),
                    std::max(altoMinimo, h.height()));
}

MensajeTemporal::MensajeTemporal(db::ProgramState& estado, const QString& texto) : estado_(estado)
{
    estado_.setMensaje(texto);
}

MensajeTemporal::~MensajeTemporal() { estado_.setMensaje(QString()); }

} // namespace vel::catalogs
