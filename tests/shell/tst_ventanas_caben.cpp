#include "fixture.h"

#include "catalogs/frm_listadet.h"
#include "lookups/listas.h"
#include "lookups/selecciona.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "shell/menu_principal.h"
#include "ui/ganchos.h"
#include "ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace vel;

namespace {

// A window manager's title bar over the main window (and over each dialog).
// Openbox draws 19 pixels; this leaves room for taller ones.
constexpr int kBarraTitulo = 30;

// Entries that open no window of their own: leaving the program, the
// compaction's questions and the exports' file choosers.
const QStringList kSinVentana = {QStringLiteral("mnuArch_10"), QStringLiteral("mnuHerra_1"),
                                 QStringLiteral("mnuHerra_14"), QStringLiteral("mnuTablaExcel_16"),
                                 QStringLiteral("mnuTablaAcces_18")};

void entradasDe(const std::vector<shell::EntradaMenu>& entradas, QStringList& out)
{
    for (const shell::EntradaMenu& e : entradas) {
        if (e.separador())
            continue;
        if (!e.hijos.empty())
            entradasDe(e.hijos, out);
        else if (!kSinVentana.contains(e.nombre()))
            out << e.nombre();
    }
}

// Every menu entry that opens a window, hidden ones included.
QStringList entradasConVentana()
{
    QStringList out;
    for (const shell::MenuPrincipal& m : shell::arbolMenus())
        entradasDe(m.entradas, out);
    return out;
}

// Windows the others open: the query windows through their hooks, and the
// pick lists.
using Abre = std::function<void(shell::MdiPrincipal&)>;
const QMap<QString, Abre>& otrasVentanas()
{
    static const QMap<QString, Abre> m = {
        {QStringLiteral("gancho:filtrarHojas"), [](shell::MdiPrincipal& mdi) { ui::ganchosConsulta().filtrarHojas(&mdi); }},
        {QStringLiteral("gancho:exportar"), [](shell::MdiPrincipal& mdi) { ui::ganchosConsulta().exportar(&mdi); }},
        {QStringLiteral("gancho:buscarCausas"), [](shell::MdiPrincipal& mdi) { ui::ganchosConsulta().buscarCausas(&mdi); }},
        {QStringLiteral("lista:novek"),
         [](shell::MdiPrincipal& mdi) { lookups::SeleccionaNovek(8, mdi.estado(), mdi.prompter(), &mdi); }},
        {QStringLiteral("lista:estados"),
         [](shell::MdiPrincipal& mdi) { lookups::SeleccionaEstado(1, mdi.estado(), mdi.prompter(), &mdi); }},
        {QStringLiteral("lista:localidades"),
         [](shell::MdiPrincipal& mdi) {
             lookups::SeleccionaLocalidad(1, QStringLiteral("36"), QStringLiteral("001"), mdi.estado(), mdi.prompter(), &mdi);
         }},
        {QStringLiteral("lista:procedimientos"),
         [](shell::MdiPrincipal& mdi) {
             lookups::SeleccionaCatalogo(lookups::ListaCatalogo::Procedimientos, 0, mdi.estado(), mdi.prompter(), &mdi);
         }},
        {QStringLiteral("lista:listadet"),
         [](shell::MdiPrincipal& mdi) {
             catalogs::MuestraListadet(catalogs::kListaDetSinDestino, mdi.estado(), mdi.prompter(), &mdi);
         }},
    };
    return m;
}

// What a modal dialog looked like when it came up, before it is dismissed.
struct Dialogo {
    QString nombre;
    QSize tamano;
    QSize minimo;
};

} // namespace

// Every window the menus open, and those they open in turn, fits the work
// area of a main window maximized on a 1366x768 or 1280x800 screen under a
// title bar: an MDI child with its own frame and title bar inside the area
// between menu bar and status bar (no scroll bar there), a dialog with a
// title bar of its own on the screen.
class TstVentanasCaben : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::preparaEntorno(); }

    void cabenEnElArea_data()
    {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<QString>("entrada");
        const QStringList entradas = entradasConVentana() + otrasVentanas().keys();
        for (const QSize s : {QSize(1366, 768), QSize(1280, 800)})
            for (const QString& e : entradas)
                QTest::addRow("%dx%d %s", s.width(), s.height(), qPrintable(e)) << s << e;
    }
    void cabenEnElArea()
    {
        QFETCH(QSize, pantalla);
        QFETCH(QString, entrada);
        test::Fixture fx;
        ui::ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        const QSize principal(pantalla.width(), pantalla.height() - kBarraTitulo);
        mdi.resize(principal);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdi));
        QCOMPARE(mdi.size(), principal);
        QMdiArea* area = mdi.area();
        const QList<QMdiSubWindow*> antes = area->subWindowList();

        // A modal dialog is looked at, then dismissed, from its own event loop.
        std::optional<Dialogo> dialogo;
        QTimer vigia;
        vigia.setInterval(20);
        connect(&vigia, &QTimer::timeout, this, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            if (!dialogo) {
                QCoreApplication::processEvents();
                dialogo = Dialogo{m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                            : m->objectName(),
                                  m->size(), m->minimumSizeHint()};
            }
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        });
        vigia.start();
        if (const Abre abre = otrasVentanas().value(entrada)) {
            abre(mdi);
        } else {
            QAction* a = mdi.entrada(entrada);
            QVERIFY2(a && mdi.registrada(entrada), "entry not wired");
            a->trigger();
        }
        QTest::qWait(50);
        vigia.stop();

        QMdiSubWindow* nueva = nullptr;
        for (QMdiSubWindow* s : area->subWindowList())
            if (!antes.contains(s) && s->isVisible())
                nueva = s;
        QVERIFY2(dialogo || nueva, "no window opened");
        if (dialogo) {
            // The dialog and its title bar on the screen.
            const QString que = QStringLiteral("%1 %2x%3 (minimum %4x%5)")
                                    .arg(dialogo->nombre)
                                    .arg(dialogo->tamano.width())
                                    .arg(dialogo->tamano.height())
                                    .arg(dialogo->minimo.width())
                                    .arg(dialogo->minimo.height());
            QVERIFY2(dialogo->tamano.width() <= pantalla.width(), qPrintable(que));
            QVERIFY2(dialogo->tamano.height() + kBarraTitulo <= pantalla.height(), qPrintable(que));
        }
        if (nueva) {
            QCoreApplication::processEvents();
            const QRect libre(QPoint(0, 0), area->viewport()->size());
            const QRect marco = nueva->geometry();
            const QString que = QStringLiteral("%1 frame %2,%3 %4x%5 in an area of %6x%7 (minimum %8x%9)")
                                    .arg(nueva->widget() ? nueva->widget()->objectName() : QString())
                                    .arg(marco.x())
                                    .arg(marco.y())
                                    .arg(marco.width())
                                    .arg(marco.height())
                                    .arg(libre.width())
                                    .arg(libre.height())
                                    .arg(nueva->minimumSizeHint().width())
                                    .arg(nueva->minimumSizeHint().height());
            QVERIFY2(!area->verticalScrollBar()->isVisible(), qPrintable(que));
            QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(que));
            QVERIFY2(libre.contains(marco), qPrintable(que));
            // The window holds its contents whole at that size.
            QVERIFY2(marco.height() >= nueva->minimumSizeHint().height(), qPrintable(que));
            QVERIFY2(marco.width() >= nueva->minimumSizeHint().width(), qPrintable(que));
        }
        area->closeAllSubWindows();
    }
};

QTEST_MAIN(TstVentanasCaben)
#include "tst_ventanas_caben.moc"
