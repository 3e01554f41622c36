#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QProgressDialog;

namespace vel::db {
class Database;
class ProgramState;
class VigilaSentencias;
}

namespace vel::ui {

// Thrown by TrabajoLargo::revisa once the clerk has cancelled.
class TrabajoCancelado : public std::runtime_error {
public:
    TrabajoCancelado();
};

// How a plain class that knows nothing of windows tells its progress: the
// stage's text, `hecho` of `total` steps (total 0: unknown). It may throw
// TrabajoCancelado, which the work lets pass, leaving nothing half done.
using Avance = std::function<void(const QString& texto, qint64 hecho, qint64 total)>;

// Runs `sentencias` (statements on `db`) telling `avance` of them now and
// then, so that a long statement keeps the screen painted; once `avance`
// throws TrabajoCancelado the running statement is interrupted and
// TrabajoCancelado comes out instead of its DbError. Statements run after it
// returns (a caller's clean-up) are not watched. An empty `avance` just runs them.
void conAvance(db::Database& db, const Avance& avance, const QString& texto, const std::function<void()>& sentencias);

// One bar for the stages of a long work that each count their own steps:
// stage i of n fills it from i/n to (i+1)/n, so the clerk sees each stage
// once and a bar that only grows, whatever the stages' totals.
//
//     ui::Etapas etapas(avance, 2);
//     etapas.etapa(0, filas);
//     for (...) etapas.avisa(QStringLiteral("Renglones revisados: %1 de %2").arg(i).arg(filas), i);
//     etapas.etapa(1, filas);
//     ...
//
// Stages only go forward: starting one at or before the current one keeps
// the current one, and the bar never falls back.
class Etapas {
public:
    explicit Etapas(Avance avance = {}, int etapas = 1);

    // Starts stage `indice` (0-based) of `total` steps (0: unknown).
    void etapa(int indice, qint64 total);
    // `hecho` of the current stage's steps; `texto` is shown.
    void avisa(const QString& texto, qint64 hecho);
    // The current stage as an Avance, for work that counts on a bar of its
    // own (`hecho` of `total`): that bar fills the stage's share.
    Avance tramo();

    bool activo() const { return bool(avance_); }
    int actual() const { return etapa_; }
    qint64 total() const { return total_; }

private:
    Avance avance_;
    int etapas_ = 1;
    int etapa_ = -1;
    qint64 total_ = 0;
    qint64 barra_ = 0;
};

// Hands back to the system the memory a long work freed: the pages SQLite
// keeps cached for `db` (when given and open) and the blocks the allocator
// keeps for reuse once a large structure is gone.
void devuelveMemoria(db::Database* db = nullptr);

// Long work that shows itself, for the life of the guard:
// - at once the hourglass and `texto` in status panel 1, painted before the
//   work starts;
// - between steps the screen is repainted (never more than every ~50 ms), so
//   closed menus and dialogs do not stay painted over the windows;
// - after about two seconds a small modal window with the text, the progress
//   and "Cancelar"; cancelling makes avanza() return false and revisa() throw.
// The destructor restores the pointer, empties panel 1, closes the window and
// hands back the memory the work freed (devuelveMemoria), so a cancelled or
// failed work leaves no more behind than a closed preview does; structures
// of the work should end before the guard.
// Work that only takes the hourglass and the text never calls avanza().
//
//     ui::TrabajoLargo trabajo(estado, "Generando reporte, espere por favor......");
//     trabajo.vigila(estado.cnBase);          // long statements stay painted and cancellable
//     for (...) trabajo.revisa(hecho, total);  // throws TrabajoCancelado
//
// Without a QApplication (tests without widgets) only panel 1 is written.
class TrabajoLargo {
public:
    TrabajoLargo(db::ProgramState& estado, const QString& texto);
    ~TrabajoLargo();
    TrabajoLargo(const TrabajoLargo&) = delete;
    TrabajoLargo& operator=(const TrabajoLargo&) = delete;

    // A new status text (panel 1 and the progress window), painted now.
    void texto(const QString& t);
    // `hecho` of `total` steps (total 0: unknown). False once cancelled.
    bool avanza(qint64 hecho, qint64 total = 0);
    // As avanza(), but throws TrabajoCancelado once cancelled.
    void revisa(qint64 hecho, qint64 total = 0);
    bool cancelado() const { return cancelado_; }

    // This guard as an Avance: a new text is shown when it changes (at most a
    // few times a second, so that counts do not slow the work down), the
    // steps go to revisa().
    Avance avance();

    // While the guard lives, statements on `db` keep the screen painted and
    // "Cancelar" interrupts the running one (it then fails with a DbError;
    // check cancelado() to tell the two apart).
    void vigila(db::Database& db);

    // For work that frees nothing worth handing back (a reading that only
    // replaces what the last one read): the destructor then keeps the
    // engine's page cache, so the next reading does not start cold.
    void conservaMemoria() { conservaMemoria_ = true; }

    // Tests: called at every step with the text, done and total; returning
    // true cancels as the clerk's click would. Pass {} to remove it.
    using Guion = std::function<bool(const QString& texto, qint64 hecho, qint64 total)>;
    static void ponGuion(Guion guion);
    // Tests: how long before the progress window shows (default 2,000 ms).
    static void ponDemoraVentana(int ms);

private:
    void pinta(bool forzar);
    void muestraVentana();
    void ajustaVentana();
    void cierraVentana();

    db::ProgramState& estado_;
    QString texto_;
    qint64 hecho_ = 0;
    qint64 total_ = 0;
    bool cancelado_ = false;
    bool conPantalla_ = false;
    bool conservaMemoria_ = false;
    QElapsedTimer desde_;
    QElapsedTimer ultimaPintura_;
    QElapsedTimer ultimoTexto_;
    QPointer<QProgressDialog> ventana_;
    std::unique_ptr<db::VigilaSentencias> vigia_;
};

} // namespace vel::ui
