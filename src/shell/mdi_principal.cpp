#include "shell/mdi_principal.h"

#include "db/program_state.h"
#include "shell/fondo.h"
#include "shell/menu_principal.h"
#include "shell/param_inicio.h"
#include "ui/prompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTabBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace vel::shell {

namespace {

// A child window that closes itself (its own Cerrar) leaves its frame in the
// work area; this takes the frame away too, so that the entry opens the
// window anew instead of an empty frame.
class VigiaCierre : public QObject {
public:
    VigiaCierre(QMdiSubWindow* marco, QWidget* ventana) : QObject(marco), marco_(marco), ventana_(ventana)
    {
        ventana->installEventFilter(this);
        connect(ventana, &QObject::destroyed, this, &VigiaCierre::revisaLuego);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Whether the window accepted its close is known only afterwards;
        // a close that asks first (a message box's own event loop) is
        // settled only when the window hides.
        if (objeto == ventana_ && (evento->type() == QEvent::Close || evento->type() == QEvent::Hide))
            revisaLuego();
        return false;
    }

private:
    void revisaLuego() { QMetaObject::invokeMethod(this, &VigiaCierre::revisa, Qt::QueuedConnection); }

    void revisa()
    {
        if (!marco_ || marco_->isHidden() || marco_->isMinimized())
            return;
        if (ventana_ && !ventana_->isHidden())
            return; // it refused to close
        // Taken out first: the frame would otherwise close the window again,
        // and ask its questions a second time.
        if (QWidget* w = marco_->widget()) {
            marco_->setWidget(nullptr);
            w->deleteLater();
        }
        marco_->close();
    }

    QPointer<QMdiSubWindow> marco_;
    QPointer<QWidget> ventana_;
};

// A key the window itself binds (Ctrl+W closing the capture window after its
// question) is the window's: the frame's menu drops it, or neither would act
// on the ambiguous key.
void cedeAtajos(QMdiSubWindow* marco, QWidget* ventana)
{
    QList<QKeySequence> propios;
    for (const QAction* a : ventana->actions())
        propios += a->shortcuts();
    QMenu* menu = marco->systemMenu();
    if (!menu || propios.isEmpty())
        return;
    for (QAction* a : menu->actions()) {
        QList<QKeySequence> quedan;
        for (const QKeySequence& k : a->shortcuts())
            if (!propios.contains(k))
                quedan += k;
        if (quedan.size() != a->shortcuts().size())
            a->setShortcuts(quedan);
    }
}

// The Alt+letter keys a window's own buttons, labels, frames and tabs answer.
QSet<QKeySequence> mnemonicosDe(QWidget* ventana)
{
    QSet<QKeySequence> teclas;
    auto agrega = [&teclas](const QString& texto) {
        const QKeySequence k = QKeySequence::mnemonic(texto);
        if (!k.isEmpty())
            teclas.insert(k);
    };
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(ventana))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            agrega(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            agrega(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            agrega(g->title());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                agrega(t->tabText(i));
    }
    return teclas;
}

} // namespace

QString mensajeSinBase()
{
    return QStringLiteral("No hay una Base de Datos abierta; VELMORIAS no puede continuar y se cerrará.");
}

MdiPrincipal::MdiPrincipal(db::ProgramState& estado, ui::Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), estado_(estado), prompter_(prompter), paneles_(5, nullptr)
{
    setObjectName(QStringLiteral("mdiPrincipal"));
    setWindowTitle(QStringLiteral("Sistema de Registro de Velmorias"));
    // Every window and message of the program carries its emblem, those
    // whose parent is not in this window's tree (or that have none) too.
    QApplication::setWindowIcon(QIcon(emblema(64)));
    setWindowIcon(QApplication::windowIcon());

    area_ = new AreaMdi(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);

    tmrMDI_ = new QTimer(this);
    tmrMDI_->setObjectName(QStringLiteral("tmrMDI"));
    connect(tmrMDI_, &QTimer::timeout, this, &MdiPrincipal::tmrMDI_Timer);

    construyeMenus();
    construyeBarraEstado();

    connect(area_, &QMdiArea::subWindowActivated, this, &MdiPrincipal::cedeMnemonicos);

    auto* f10 = new QAction(this);
    f10->setObjectName(QStringLiteral("accMenusF10"));
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    f10->setShortcutContext(Qt::WindowShortcut);
    connect(f10, &QAction::triggered, this, &MdiPrincipal::abreMenusPorTeclado);
    addAction(f10);

    connect(&estado_, &db::ProgramState::mensajeCambiado, paneles_[1], &QLabel::setText);
    connect(&estado_, &db::ProgramState::entidadCambiada, paneles_[2], &QLabel::setText);
    paneles_[1]->setText(estado_.mensaje());
    paneles_[2]->setText(estado_.entidad());

    registra(QStringLiteral("mnuArch_10"), [this] { close(); });
    registra(QStringLiteral("mnuParaIni_0"), [this] { ParametrosInicio(false); });

    resize(1024, 720);
}

MdiPrincipal::~MdiPrincipal()
{
    // The work area still emits while the base class closes the children.
    disconnect(area_, nullptr, this, nullptr);
}

void MdiPrincipal::construyeMenus()
{
    auto agrega = [this](QMenu* destino, const EntradaMenu& m, auto& self) -> void {
        QAction* a = nullptr;
        if (!m.hijos.empty()) {
            QMenu* sub = destino->addMenu(m.titulo);
            sub->setObjectName(m.nombre());
            sub->installEventFilter(this);
            menus_.insert(m.nombre(), sub);
            a = sub->menuAction();
            for (const EntradaMenu& h : m.hijos)
                self(sub, h, self);
        } else if (m.separador()) {
            a = destino->addSeparator();
        } else {
            a = destino->addAction(m.titulo);
            a->setEnabled(false);
            if (!m.atajo.isEmpty())
                a->setShortcut(m.atajo);
            const QString nombre = m.nombre();
            connect(a, &QAction::triggered, this, [this, nombre] { elige(nombre); });
        }
        a->setObjectName(m.nombre());
        a->setVisible(m.visible);
        entradas_.insert(m.nombre(), a);
    };

    for (const MenuPrincipal& mp : arbolMenus()) {
        QMenu* menu = menuBar()->addMenu(mp.titulo);
        menu->setObjectName(mp.control);
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToHide, this, [this] {
            // Moving to the next menu hides this one with the bar still open.
            QMetaObject::invokeMethod(this, &MdiPrincipal::alCerrarMenus, Qt::QueuedConnection);
        });
        menu->menuAction()->setObjectName(mp.control);
        menus_.insert(mp.control, menu);
        for (const EntradaMenu& m : mp.entradas)
            agrega(menu, m, agrega);
    }
    actualizaSubmenus();
}

// The menu bar and a child window share one top-level window, so a letter
// underlined in both was ambiguous and the menu took it: Alt+A opened Archivo
// instead of pressing the query window's "And". While a child window is
// active, the menu titles whose letter it uses lose their underline; F10 and
// the arrows still reach them.
void MdiPrincipal::cedeMnemonicos(QMdiSubWindow* sub)
{
    const QSet<QKeySequence> ocupadas =
        sub && sub->widget() ? mnemonicosDe(sub->widget()) : QSet<QKeySequence>{};
    bool cambio = false;
    for (QAction* a : menuBar()->actions()) {
        auto it = titulosMenu_.find(a);
        if (it == titulosMenu_.end())
            it = titulosMenu_.insert(a, a->text());
        const QString& propio = *it;
        QString quiere = propio;
        if (ocupadas.contains(QKeySequence::mnemonic(propio)))
            quiere = QString(propio).remove(QLatin1Char('&'));
        if (a->text() != quiere) {
            a->setText(quiere);
            cambio = true;
        }
    }
    if (cambio) {
        // The bar takes its letters again when it lays itself out.
        QResizeEvent e(menuBar()->size(), menuBar()->size());
        QCoreApplication::sendEvent(menuBar(), &e);
    }
}

// F10 opens the first menu from whatever has the focus, as on common
// desktops, so every menu stays within reach while a child window holds its
// title's letter. Esc then leaves the bar at once.
void MdiPrincipal::abreMenusPorTeclado()
{
    for (QAction* a : menuBar()->actions()) {
        if (a->menu() && a->isVisible() && a->isEnabled()) {
            menusPorF10_ = true;
            focoAntesF10_ = QApplication::focusWidget();
            // No entry is chosen yet: F10 and Enter do not run Salir.
            menuBar()->setActiveAction(a);
            return;
        }
    }
}

void MdiPrincipal::alCerrarMenus()
{
    if (!menusPorF10_ || menuBar()->activeAction() || QApplication::activePopupWidget())
        return;
    menusPorF10_ = false;
    // Walking the menus leaves the keyboard on the bar; it goes back where
    // it was, as after a menu opened by its letter.
    if (menuBar()->hasFocus()) {
        if (focoAntesF10_ && focoAntesF10_->isVisible() && focoAntesF10_->isEnabled())
            focoAntesF10_->setFocus(Qt::PopupFocusReason);
        else
            menuBar()->clearFocus();
    }
    focoAntesF10_ = nullptr;
}

bool MdiPrincipal::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* menu = qobject_cast<QMenu*>(objeto);
        const int k = static_cast<QKeyEvent*>(evento)->key();
        // F10 again closes the bar from any of its menus; Esc closes it from
        // a first-level menu that F10 opened (a submenu goes back one level).
        const bool cierra = k == Qt::Key_F10
                            || (k == Qt::Key_Escape && menusPorF10_ && menu
                                && menuBar()->actions().contains(menu->menuAction()));
        if (menu && cierra) {
            for (QAction* a : menuBar()->actions())
                if (a->menu() && a->menu()->isVisible())
                    a->menu()->hide();
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void MdiPrincipal::construyeBarraEstado()
{
    QStatusBar* stb = statusBar();
    stb->setObjectName(QStringLiteral("stbMDI"));
    stb->setSizeGripEnabled(true);

    const char* ayudas[5] = {nullptr, "Mensajes del TIRV", "Entidad", "Fecha del Sistema", "Hora del Sistema"};
    for (int i = 1; i <= 4; ++i) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("stbMDI_%1").arg(i));
        l->setToolTip(QString::fromUtf8(ayudas[i]));
        l->setContentsMargins(6, 0, 6, 0);
        paneles_[i] = l;
    }
    const QFontMetrics fm(paneles_[1]->font());
    paneles_[2]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("BAJA CALIFORNIA SUR - 2016")) + 16);
    paneles_[3]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
    paneles_[4]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00:00")) + 16);
    paneles_[3]->setAlignment(Qt::AlignCenter);
    paneles_[4]->setAlignment(Qt::AlignCenter);

    stb->addWidget(paneles_[1], 1);
    stb->addPermanentWidget(paneles_[2]);
    stb->addPermanentWidget(paneles_[3]);
    stb->addPermanentWidget(paneles_[4]);

    reloj_ = new QTimer(this);
    reloj_->setObjectName(QStringLiteral("tmrReloj"));
    connect(reloj_, &QTimer::timeout, this, &MdiPrincipal::actualizaReloj);
    reloj_->start(1000);
    actualizaReloj();
}

void MdiPrincipal::actualizaReloj()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    paneles_[3]->setText(ahora.toString(QStringLiteral("dd/MM/yyyy")));
    paneles_[4]->setText(ahora.toString(QStringLiteral("HH:mm")));
}

QMdiArea* MdiPrincipal::area() const
{
    return area_;
}

QAction* MdiPrincipal::entrada(const QString& nombre) const
{
    return entradas_.value(nombre);
}

QMenu* MdiPrincipal::menu(const QString& nombre) const
{
    return menus_.value(nombre);
}

bool MdiPrincipal::registra(const QString& nombre, std::function<void()> abre)
{
    QAction* a = entradas_.value(nombre);
    if (!a || a->isSeparator() || a->menu() || !abre)
        return false;
    abridores_.insert(nombre, std::move(abre));
    a->setEnabled(true);
    actualizaSubmenus();
    return true;
}

void MdiPrincipal::actualizaSubmenus()
{
    for (QMenu* m : std::as_const(menus_)) {
        if (!m->menuAction() || !entradas_.contains(m->objectName()))
            continue;
        bool alguna = false;
        for (QAction* a : m->actions())
            alguna = alguna || (!a->isSeparator() && a->isEnabled() && a->isVisible());
        m->menuAction()->setEnabled(alguna);
    }
}

void MdiPrincipal::elige(const QString& nombre)
{
    // The complete-table entries name their target before the export runs.
    if (nombre == QLatin1String("mnuTablaExcel_16"))
        estado_.bTablaAccess = false;
    else if (nombre == QLatin1String("mnuTablaAcces_18"))
        estado_.bTablaAccess = true;
    const auto it = abridores_.constFind(nombre);
    if (it != abridores_.constEnd())
        (*it)();
}

QWidget* MdiPrincipal::activaUnica(const QString& clave)
{
    QMdiSubWindow* sub = unicas_.value(clave);
    if (!sub || sub->isHidden() || !sub->widget())
        return nullptr;
    if (sub->isMinimized())
        sub->showNormal();
    area_->setActiveSubWindow(sub);
    sub->raise();
    if (QWidget* w = sub->widget())
        w->setFocus();
    return sub->widget();
}

void MdiPrincipal::agregaUnica(const QString& clave, QWidget* w)
{
    QMdiSubWindow* sub = area_->addSubWindow(w);
    sub->setObjectName(QStringLiteral("sub_") + clave);
    cedeAtajos(sub, w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    new VigiaCierre(sub, w);
    unicas_.insert(clave, sub);
    sub->show();
    area_->setActiveSubWindow(sub);
}

QWidget* MdiPrincipal::ventanaUnica(const QString& clave) const
{
    QMdiSubWindow* sub = unicas_.value(clave);
    return sub && !sub->isHidden() ? sub->widget() : nullptr;
}

bool MdiPrincipal::cierraOtrasVentanas()
{
    // Modeless top-level windows (report previews) came last; then the
    // child windows, newest first.
    const QWidgetList sueltas = QApplication::topLevelWidgets();
    for (QWidget* w : sueltas) {
        if (w == this || w->isHidden() || qobject_cast<QMenu*>(w))
            continue;
        const Qt::WindowType tipo = w->windowType();
        if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::Desktop || tipo == Qt::SplashScreen)
            continue;
        if (!w->close())
            return false;
    }
    const QList<QMdiSubWindow*> hijas = area_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = hijas.crbegin(); it != hijas.crend(); ++it) {
        if ((*it)->isHidden())
            continue;
        if (!(*it)->close())
            return false;
    }
    return true;
}

void MdiPrincipal::carga()
{
    tmrMDI_->stop();
}

bool MdiPrincipal::setFondo(const QString& ruta)
{
    return area_->setFondo(ruta);
}

void MdiPrincipal::muestra()
{
    tmrMDI_->start(20000);
    if (const QScreen* pantalla = screen())
        setGeometry(pantalla->availableGeometry());
    showMaximized();
    // The login was the active window until now: the keyboard comes here.
    raise();
    activateWindow();
}

void MdiPrincipal::tmrMDI_Timer()
{
    estado_.setMensaje(QString());
}

ResultadoParametros MdiPrincipal::ParametrosInicio(bool obligatorio)
{
    const ResultadoParametros r =
        shell::ParametrosInicio(estado_, prompter_, obligatorio, this, [this] { return cierraOtrasVentanas(); });
    if (r == ResultadoParametros::Terminar) {
        prompter_.informa(mensajeSinBase(), QStringLiteral("VELMORIAS"));
        close();
    }
    return r;
}

QLabel* MdiPrincipal::panel(int panel) const
{
    return panel >= 1 && panel <= 4 ? paneles_[panel] : nullptr;
}

QString MdiPrincipal::textoPanel(int panel) const
{
    const QLabel* l = this->panel(panel);
    return l ? l->text() : QString();
}

void MdiPrincipal::closeEvent(QCloseEvent* e)
{
    if (!cierraOtrasVentanas()) {
        e->ignore();
        return;
    }
    tmrMDI_->stop();
    estado_.cnBase.close();
    e->accept();
    Q_EMIT descargada();
}

} // namespace vel::shell
