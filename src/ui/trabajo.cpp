#include "ui/trabajo.h"

#include "db/database.h"
#include "db/program_state.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QExposeEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vel::ui {

namespace {

TrabajoLargo::Guion& guion()
{
    static TrabajoLargo::Guion g;
    return g;
}

int& demoraVentana()
{
    static int ms = 2000;
    return ms;
}

// Painting more often than this only slows the work down.
constexpr int kIntervaloPintura = 50;
// A text that changes faster than this cannot be read anyway.
constexpr int kIntervaloTexto = 250;

} // namespace

TrabajoCancelado::TrabajoCancelado()
    : std::runtime_error("Operación cancelada por el usuario")
{
}

TrabajoLargo::TrabajoLargo(db::ProgramState& estado, const QString& texto)
    : estado_(estado), texto_(texto)
{
    conPantalla_ = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (conPantalla_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    desde_.start();
    ultimaPintura_.start();
    ultimoTexto_.start();
    estado_.setMensaje(texto_);
    pinta(true);
}

TrabajoLargo::~TrabajoLargo()
{
    vigia_.reset();
    cierraVentana();
    if (conPantalla_)
        QApplication::restoreOverrideCursor();
    estado_.setMensaje(QString());
    if (!conservaMemoria_)
        devuelveMemoria(&estado_.cnBase);
}

void TrabajoLargo::texto(const QString& t)
{
    texto_ = t;
    ultimoTexto_.restart();
    estado_.setMensaje(t);
    if (ventana_) {
        ventana_->setLabelText(t);
        ajustaVentana();
    }
    pinta(true);
}

bool TrabajoLargo::avanza(qint64 hecho, qint64 total)
{
    hecho_ = hecho;
    total_ = total;
    if (!cancelado_ && guion() && guion()(texto_, hecho, total))
        cancelado_ = true;
    pinta(false);
    return !cancelado_;
}

void TrabajoLargo::revisa(qint64 hecho, qint64 total)
{
    if (!avanza(hecho, total))
        throw TrabajoCancelado();
}

Avance TrabajoLargo::avance()
{
    return [this](const QString& t, qint64 hecho, qint64 total) {
        if (t != texto_ && !t.isEmpty() && ultimoTexto_.elapsed() >= kIntervaloTexto)
            texto(t);
        revisa(hecho, total);
    };
}

void TrabajoLargo::vigila(db::Database& db)
{
    vigia_.reset();
    vigia_ = std::make_unique<db::VigilaSentencias>(db, [this] { return !avanza(hecho_, total_); });
}

void conAvance(db::Database& db, const Avance& avance, const QString& texto, const std::function<void()>& sentencias)
{
    if (!avance) {
        sentencias();
        return;
    }
    // A cancel that came before the statements keeps them from starting.
    avance(texto, 0, 0);
    bool cancelado = false;
    try {
        // Nothing may be thrown through SQLite: the cancel is kept and thrown after.
        const db::VigilaSentencias vigia(db, [&] {
            try {
                avance(texto, 0, 0);
                return false;
            } catch (const TrabajoCancelado&) {
                cancelado = true;
                return true;
            }
        });
        sentencias();
    } catch (const db::DbError&) {
        if (cancelado)
            throw TrabajoCancelado();
        throw;
    }
    if (cancelado)
        throw TrabajoCancelado();
}

Etapas::Etapas(Avance avance, int etapas) : avance_(std::move(avance)), etapas_(std::max(1, etapas))
{
}

void Etapas::etapa(int indice, qint64 total)
{
    if (indice <= etapa_)
        return;
    etapa_ = std::min(indice, etapas_ - 1);
    total_ = std::max<qint64>(0, total);
}

void Etapas::avisa(const QString& texto, qint64 hecho)
{
    if (!avance_)
        return;
    // Each stage takes an equal share of the bar.
    constexpr qint64 kParte = 1000;
    const int e = std::max(0, etapa_);
    const qint64 dentro = total_ > 0 ? std::clamp<qint64>(hecho * kParte / total_, 0, kParte) : 0;
    barra_ = std::max(barra_, e * kParte + dentro);
    avance_(texto, barra_, etapas_ * kParte);
}

Avance Etapas::tramo()
{
    if (!avance_)
        return {};
    return [this](const QString& texto, qint64 hecho, qint64 total) {
        if (total > 0)
            total_ = total;
        avisa(texto, hecho);
    };
}

void devuelveMemoria(db::Database* db)
{
    if (db && db->isOpen())
        db->devuelveMemoria();
#if defined(__GLIBC__)
    // glibc keeps freed blocks for reuse; only this gives them back.
    malloc_trim(0);
#endif
}

void TrabajoLargo::ponGuion(Guion g)
{
    guion() = std::move(g);
}

void TrabajoLargo::ponDemoraVentana(int ms)
{
    demoraVentana() = ms;
}

void TrabajoLargo::pinta(bool forzar)
{
    if (!conPantalla_ || cancelado_)
        return;
    if (!forzar && ultimaPintura_.elapsed() < kIntervaloPintura)
        return;
    if (!ventana_ && desde_.elapsed() >= demoraVentana())
        muestraVentana();
    if (ventana_) {
        if (total_ > 0) {
            ventana_->setMaximum(1000);
            ventana_->setValue(int(qBound<qint64>(qint64(0), hecho_ * 1000 / total_, qint64(999))));
        } else {
            ventana_->setMaximum(0);   // busy bar while the end is unknown
        }
        // The window is application-modal: only its own "Cancelar" takes input.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (ventana_ && ventana_->wasCanceled())
            cancelado_ = true;
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Panel 1 is the work's while it runs: a timer that empties it meanwhile
    // (the main window clears old messages now and then) must not hide it.
    if (estado_.mensaje() != texto_)
        estado_.setMensaje(texto_);
    ultimaPintura_.restart();
}

namespace {

// Watches for the windows under a closed window to be shown again: any
// window of the program but `cerrada` exposed where `area` was.
class EsperaExpuesta : public QObject {
public:
    EsperaExpuesta(const QRect& area, QEventLoop& bucle) : area_(area), bucle_(bucle) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Expose && !visto_) {
            auto* w = qobject_cast<QWindow*>(objeto);
            if (w && w->isVisible() && w->frameGeometry().intersects(area_)) {
                visto_ = true;
                // Once this expose is painted.
                QTimer::singleShot(0, &bucle_, &QEventLoop::quit);
            }
        }
        return false;
    }

private:
    QRect area_;
    QEventLoop& bucle_;
    bool visto_ = false;
};

// At most this long for the system to hand back the area of a closed window.
constexpr int kEsperaExpuesta = 250;

} // namespace

void TrabajoLargo::cierraVentana()
{
    if (!ventana_)
        return;
    const QRect area = ventana_->frameGeometry();
    ventana_->hide();
    delete ventana_.data();
    // A closed window leaves no image behind: under X11 the windows it
    // covered paint that area only when the window manager has taken the
    // frame away and told them so, which the next step (a preview laid out,
    // a long statement) would otherwise keep waiting, the window's last
    // image on the screen meanwhile.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QEventLoop bucle;
    EsperaExpuesta espera(area, bucle);
    qApp->installEventFilter(&espera);
    QTimer::singleShot(kEsperaExpuesta, &bucle, &QEventLoop::quit);
    QGuiApplication::sync();
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
    qApp->removeEventFilter(&espera);
}

void TrabajoLargo::ajustaVentana()
{
    // Sized to its text, and never by the clerk: a window that can be
    // resized gets a resize handle under its buttons from some window
    // managers. It only grows, so a shorter text does not make it jump.
    QSize tamano = ventana_->sizeHint().expandedTo(QSize(420, 0));
    if (ventana_->isVisible())
        tamano = tamano.expandedTo(ventana_->size());
    ventana_->setFixedSize(tamano);
}

void TrabajoLargo::muestraVentana()
{
    auto* v = new QProgressDialog(texto_, QStringLiteral("Cancelar"), 0, 0, QApplication::activeWindow());
    v->setObjectName(QStringLiteral("dlgTrabajoLargo"));
    v->setWindowTitle(QStringLiteral("VELMORIAS"));
    v->setWindowModality(Qt::ApplicationModal);
    v->setAutoReset(false);
    v->setAutoClose(false);
    v->setMinimumDuration(0);
    ventana_ = v;
    ajustaVentana();
    // The arrow comes back beside the hourglass so "Cancelar" can be clicked.
    QApplication::changeOverrideCursor(Qt::BusyCursor);
    v->show();
}

} // namespace vel::ui
