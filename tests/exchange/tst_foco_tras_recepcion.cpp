// Recepción closes itself right behind its summary box. Under a real X
// server and window manager, keys only and receipt after receipt: once the
// box is answered the main window the receipt was opened from is the active
// window again, the keyboard on the control of its work area that had it,
// and its menus answer their letters without a click.
#include "fixture.h"
#include "support_intercambio.h"
#include "teclas_x.h"

#include "db/program_state.h"
#include "exchange/envio.h"
#include "exchange/recepcion_ventana.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <deque>
#include <functional>

using namespace vel;

namespace {

using test::xdotool;

constexpr int kRecepciones = 12;  // of each case
const QString kPaquete = QStringLiteral("ENVIO0436_141226VEL.ZIP");

QStringList tecla(const char* k)
{
    return {QStringLiteral("key"), QString::fromLatin1(k)};
}

// The modal window in front, of class T, once it is shown, active and
// exposed, so that keys sent now reach it.
template <class T>
T* modalListo()
{
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible() || !w->isActiveWindow() || !w->windowHandle() || !w->windowHandle()->isExposed())
        return nullptr;
    return w;
}

QString nombreDe(const QObject* o)
{
    return o ? (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName())
             : QStringLiteral("(ninguno)");
}

// Keys through the X server, each sent once what it is for is ready. The
// steps run from a timer, so that they go on inside the modal windows' own
// event loops.
class Guion : public QObject {
public:
    struct Paso {
        QString nombre;
        std::function<bool()> listo;
        QStringList teclas;
    };

    explicit Guion(std::deque<Paso> pasos) : pasos_(std::move(pasos))
    {
        connect(&reloj_, &QTimer::timeout, this, &Guion::mira);
        reloj_.start(20);
    }
    bool hecho() const { return pasos_.empty(); }
    // The step still waited for.
    QString pendiente() const { return pasos_.empty() ? QString() : pasos_.front().nombre; }
    QStringList fallos;

private:
    void mira()
    {
        if (pasos_.empty() || !pasos_.front().listo())
            return;
        const Paso p = pasos_.front();
        pasos_.pop_front();
        if (!xdotool(p.teclas))
            fallos << QStringLiteral("xdotool %1 falló").arg(p.teclas.join(QLatin1Char(' ')));
    }

    std::deque<Paso> pasos_;
    QTimer reloj_;
};

} // namespace

class TstFocoTrasRecepcion : public QObject {
    Q_OBJECT

    // The program's own message boxes; the package is chosen by the scripted chooser.
    ui::MessageBoxPrompter prompter_;
    ui::SelectorGuionado selector_;

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (tests/support/bajo_x)");
        QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0, "xdotool is missing");
        test::preparaEntorno();
        ui::setSelectorArchivos(&selector_);
    }

    void cleanupTestCase() { ui::setSelectorArchivos(nullptr); }

    void tecladoDeVueltaTrasCadaRecepcion_data()
    {
        QTest::addColumn<QString>("abierta");
        QTest::newRow("bare main window") << QString();
        QTest::newRow("a catalogue open in the work area") << QStringLiteral("mnuCat_0");
    }
    void tecladoDeVueltaTrasCadaRecepcion()
    {
        QFETCH(QString, abierta);
        // A package of another installation's sheets, received again and again.
        test::Fixture origen;
        test::intercambio::llenaHojas(origen.db(), 20, 2004);
        const QString paquete = QDir(origen.raiz()).filePath(kPaquete);
        exchange::GeneraEnvio(origen.estado(), exchange::DatosEnvio{}, paquete, {},
                              QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        QVERIFY(QFileInfo::exists(paquete));

        test::Fixture fx;
        shell::MdiPrincipal mdi(fx.estado(), prompter_);
        shell::enlazaSubsistemas(mdi);
        mdi.resize(1280, 740);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        QWidget* hija = nullptr;
        if (!abierta.isEmpty()) {
            mdi.entrada(abierta)->trigger();
            QVERIFY(mdi.area()->activeSubWindow());
            hija = mdi.area()->activeSubWindow()->widget();
            QTRY_VERIFY(hija->isAncestorOf(QApplication::focusWidget()));
        }
        QMenu* herramientas = mdi.menu(QStringLiteral("mnuHerramientas"));
        QAction* recepcion = mdi.entrada(QStringLiteral("mnuHerra_4"));
        QVERIFY(herramientas && recepcion && recepcion->isEnabled());
        // The child window leaves the menu its letter.
        QCOMPARE(herramientas->menuAction()->text(), QStringLiteral("&Herramientas"));
        const auto principalActiva = [&mdi] {
            return mdi.isActiveWindow() && QApplication::activeModalWidget() == nullptr
                   && QApplication::activePopupWidget() == nullptr && test::ventanaActivaX() == mdi.winId();
        };

        QStringList fallos;
        for (int i = 1; i <= kRecepciones; ++i) {
            selector_.responde(paquete);
            const QPointer<QWidget> focoAntes = QApplication::focusWidget();
            QPointer<exchange::FrmRecive> ventana;
            const auto recive = [&ventana]() -> exchange::FrmRecive* {
                ventana = modalListo<exchange::FrmRecive>();
                return ventana;
            };
            const auto foco = [](const char* nombre) { return nombreDe(QApplication::focusWidget()) == QLatin1String(nombre); };
            Guion guion({
                {QStringLiteral("la ventana principal con el teclado"), principalActiva, tecla("alt+h")},
                {QStringLiteral("Herramientas abierto"),
                 [herramientas] { return herramientas->isVisible() && QApplication::activePopupWidget() == herramientas; },
                 tecla("c")},
                {QStringLiteral("Recepción señalada"),
                 [herramientas, recepcion] { return herramientas->activeAction() == recepcion; }, tecla("Return")},
                {QStringLiteral("Recepción abierta"), [&] { return recive() && foco("txtRuta"); }, tecla("Tab")},
                {QStringLiteral("Seleccionar Archivo con el teclado"), [&] { return recive() && foco("cmdRuta"); },
                 tecla("space")},
                {QStringLiteral("el paquete leído"),
                 [&] {
                     auto* w = recive();
                     auto* b = w ? w->findChild<QPushButton*>(QStringLiteral("cmdAceptar")) : nullptr;
                     return b && b->isEnabled();
                 },
                 tecla("alt+r")},
                {QStringLiteral("el resumen de la recepción"),
                 [] {
                     auto* box = modalListo<QMessageBox>();
                     return box && box->text().startsWith(QStringLiteral("Se recibió correctamente"));
                 },
                 tecla("Return")},
            });
            QTRY_VERIFY2_WITH_TIMEOUT(guion.hecho() && ventana.isNull() && !QApplication::activeModalWidget(),
                                      qPrintable(QStringLiteral("recepción %1: se esperaba %2").arg(i).arg(guion.pendiente())),
                                      20000);
            QVERIFY2(guion.fallos.isEmpty(), qPrintable(guion.fallos.join(QStringLiteral("; "))));
            QCOMPARE(fx.estado().mensaje(), QStringLiteral("Listo....."));

            // Judged: the window manager gave the main window the keyboard
            // back, and its menu letter reaches it.
            QStringList falla;
            if (!QTest::qWaitFor(principalActiva, 2000))
                falla << QStringLiteral("la ventana principal no volvió a estar activa (X: 0x%1, principal 0x%2, Qt: %3)")
                             .arg(test::ventanaActivaX(), 0, 16)
                             .arg(mdi.winId(), 0, 16)
                             .arg(nombreDe(QApplication::activeWindow()));
            else if (hija && QApplication::focusWidget() != focoAntes)
                falla << QStringLiteral("el teclado quedó en %1, no en %2")
                             .arg(nombreDe(QApplication::focusWidget()), nombreDe(focoAntes));
            QVERIFY(xdotool(tecla("alt+h")));
            if (QTest::qWaitFor([herramientas] { return herramientas->isVisible(); }, 1500)) {
                QVERIFY(xdotool(tecla("Escape")));
                QTRY_VERIFY(!herramientas->isVisible());
            } else {
                falla << QStringLiteral("Alt+H no abrió Herramientas");
                // A click's worth of activation, so that the next receipt starts as the first did.
                QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(mdi.winId())}));
            }
            if (!falla.isEmpty())
                fallos << QStringLiteral("recepción %1: %2").arg(i).arg(falla.join(QStringLiteral("; ")));
        }
        qInfo("%d de %d recepciones dejaron el teclado sin ventana", int(fallos.size()), kRecepciones);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstFocoTrasRecepcion)
#include "tst_foco_tras_recepcion.moc"
