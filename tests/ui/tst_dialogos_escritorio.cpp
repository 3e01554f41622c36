// On a desktop whose Qt theme brings a file chooser of its own (GNOME's: Qt
// loads its GTK theme there), every file dialog the program shows is still
// Qt's own, prepared as the program prepares it: the program's dialogs, Qt's
// static ones and the one Qt's print dialog opens from its "..." button. The
// desktop's chooser reads each file it lists to name its kind, and opening and
// closing the year database anywhere in the process drops the engine's locks.
// Runs under an X server of its own, where Qt picks the desktop's theme.

#include "aperturas.h"
#include "fixture.h"
#include "impresion_archivo.h"
#include "teclas_x.h"

#include "db/database.h"
#include "ui/idioma.h"
#include "ui/selector_archivos.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#include <dlfcn.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace vel;

namespace {

// Whether Qt loaded its GTK theme plugin, as it does on a GNOME desktop.
bool temaGtkCargado()
{
    const QString ruta = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
    void* h = ::dlopen(QFile::encodeName(ruta).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (h)
        ::dlclose(h);
    return h != nullptr;
}

// The file dialog on show, native or not: a native one is a QFileDialog
// kept off the screen while the desktop's chooser stands in for it.
QFileDialog* dialogoEnCurso()
{
    const QDeadlineTimer limite(30000);
    while (!limite.hasExpired()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                return d;
        QTest::qWait(20);
    }
    return nullptr;
}

// What the test saw while a file dialog was up.
struct Visto {
    bool dialogo = false;   // a file dialog came up
    bool dePropio = false;  // shown on screen as Qt's own widgets
    bool preparado = false; // with the program's namer and list
    bool listado = false;   // and it listed the data folder
    QStringList candados;
    QStringList abiertos;
};

// Where a file is, as the system knows it: the same device and inode after
// a dialog, or it moved, renamed or deleted it. stat opens nothing.
QString identidad(const QString& ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return QStringLiteral("(no existe)");
    return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
}

// Answers "Sí" to every question asked meanwhile, as a clerk bent on it
// would, and keeps what was asked. A timer runs in any window's own loop.
class DiceSi : public QObject {
public:
    DiceSi()
    {
        connect(&reloj_, &QTimer::timeout, this, [this] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja || !caja->isVisible() || caja == contestada_)
                return;
            contestada_ = caja;
            preguntas << caja->text();
            if (QAbstractButton* si = caja->button(QMessageBox::Yes))
                si->click();
            else
                caja->accept();
        });
        reloj_.start(20);
    }
    QStringList preguntas;

private:
    QTimer reloj_;
    QPointer<QMessageBox> contestada_;
};

// The entry `nombre` of a file dialog's list, in the view on show.
struct Entrada {
    QAbstractItemView* vista = nullptr;
    QModelIndex indice;
};

Entrada entrada(QFileDialog* d, const QString& carpeta, const QString& nombre)
{
    Entrada e;
    auto* fs = d->findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    if (!fs || !test::listadoEn(fs, carpeta, nombre))
        return e;
    for (const char* n : {"treeView", "listView"})
        if (auto* v = d->findChild<QAbstractItemView*>(QLatin1String(n)); v && v->isVisible())
            e.vista = v;
    QModelIndex i = fs->index(QDir(carpeta).filePath(nombre));
    if (d->proxyModel())
        i = d->proxyModel()->mapFromSource(i);
    e.indice = i;
    return e;
}

QPoint centroEnPantalla(const Entrada& e)
{
    e.vista->scrollTo(e.indice);
    return e.vista->viewport()->mapToGlobal(e.vista->visualRect(e.indice).center());
}

QStringList posicion(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// Pressed at `desde`, moved well past the drag distance, let go at `hasta`,
// through the X server. False when xdotool did not finish.
bool arrastra(QPoint desde, QPoint hasta)
{
    QStringList pasos = posicion(desde);
    pasos << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int i = 1; i <= 5; ++i)
        pasos << QStringLiteral("sleep") << QStringLiteral("0.1") << posicion(desde + (hasta - desde) * i / 5);
    pasos << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    std::unique_ptr<QProcess> xdotool(test::xdotoolAparte(pasos));
    // The program runs meanwhile: a drag has a loop of its own.
    return QTest::qWaitFor([&] { return xdotool->state() == QProcess::NotRunning; }, 20000);
}

// What reached a view, or a widget inside it (an entry's editor), from the
// keyboard and the mouse. On a slow X server a key may come after the
// dialog has closed: a row judges once its keys are in.
class Llegadas : public QObject {
public:
    explicit Llegadas(QWidget* vista) : vista_(vista) { qApp->installEventFilter(this); }
    bool tecla(int t) const { return teclas_.contains(t); }
    bool soltado() const { return soltado_; }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (!objeto->isWidgetType() || !vista_)
            return false;
        auto* w = static_cast<QWidget*>(objeto);
        if (w != vista_ && !vista_->isAncestorOf(w))
            return false;
        // A key bound to a shortcut (Delete) reaches the view as an override only.
        if (evento->type() == QEvent::ShortcutOverride || evento->type() == QEvent::KeyPress)
            teclas_.insert(static_cast<QKeyEvent*>(evento)->key());
        else if (evento->type() == QEvent::MouseButtonRelease)
            soltado_ = true;
        return false;
    }

private:
    QPointer<QWidget> vista_;
    QSet<int> teclas_;
    bool soltado_ = false;
};

} // namespace

class TstDialogosEscritorio : public QObject {
    Q_OBJECT
    const QAbstractFileIconProvider* nombrador_ = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // As the program sets itself up.
        ui::instalaTraducciones(*qApp);
        ui::preparaListasDeArchivos(*qApp);
        if (!temaGtkCargado())
            QFAIL("Qt did not load its GTK theme for a GNOME desktop: qt6-gtk-platformtheme is missing "
                  "(scripts/install-deps installs it)");
        // The namer every prepared dialog shares.
        QFileDialog referencia;
        ui::DialogoArchivos::prepara(referencia, ui::DialogoArchivos::Tipo::Nombre);
        nombrador_ = referencia.iconProvider();
        QVERIFY(nombrador_);
    }

    // The year database open on the program's connection, its data folder
    // listed by a file dialog: the dialog is Qt's own, on screen, prepared;
    // it opens no file there and the engine keeps its locks.
    void soloDialogosDeQt_data()
    {
        QTest::addColumn<int>("quien");
        QTest::addRow("the program's save dialog") << 0;
        QTest::addRow("the program's open dialog") << 1;
        QTest::addRow("Qt's own save dialog") << 2;
        QTest::addRow("the print dialog's browse button") << 3;
    }
    void soloDialogosDeQt()
    {
        QFETCH(int, quien);
        test::Fixture fx;
        const QString datos = fx.estado().RutaDatos();
        QVERIFY(QDir(datos).mkdir(QStringLiteral("Respaldos")));
        const QString base = fx.estado().RutaBase();
        const QStringList antes = fx.candadosTomados();
        QVERIFY(!antes.isEmpty());
        test::Aperturas aperturas(datos);
        QVERIFY(aperturas.activa());

        Visto visto;
        const auto mira = [&] {
            QFileDialog* d = dialogoEnCurso();
            if (!d)
                return;
            visto.dialogo = true;
            auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            visto.dePropio = !d->testAttribute(Qt::WA_DontShowOnScreen) && vista && QTest::qWaitForWindowExposed(d);
            visto.preparado = d->iconProvider() == nombrador_ && d->proxyModel();
            if (visto.dePropio) {
                visto.listado = test::listadoEn(d->findChild<QFileSystemModel*>(), datos, QStringLiteral("Respaldos"));
                test::guardaCaptura(d, QStringLiteral("dialogo_escritorio_%1").arg(QTest::currentDataTag()));
            } else {
                // The desktop's chooser, given the time to list the folder,
                // so that the failure tells what it cost.
                const QDeadlineTimer limite(30000);
                while (visto.abiertos.isEmpty() && !limite.hasExpired()) {
                    QTest::qWait(20);
                    visto.abiertos << aperturas.archivos();
                }
            }
            visto.candados = test::candadosBase(base);
            visto.abiertos << aperturas.archivos();
            d->reject();
        };

        ui::DialogoArchivos dialogos;
        switch (quien) {
        case 0:
            QTimer::singleShot(0, mira);
            dialogos.nombreNuevo(nullptr, QStringLiteral("Guardar Respaldo en ..."),
                                 QDir(datos).filePath(QStringLiteral("VELMORIAS0436_151226.ZIP")),
                                 QStringLiteral("Archivos Comprimidos (*.zip)"));
            break;
        case 1:
            QTimer::singleShot(0, mira);
            dialogos.abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), datos, QStringLiteral("Todos (*)"));
            break;
        case 2:
            QTimer::singleShot(0, mira);
            QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir a fichero..."),
                                         QDir(datos).filePath(QStringLiteral("reporte.pdf")));
            break;
        default: {
            // Printing to a file in the data folder, its name chosen with "...".
            QVERIFY(test::examinaDesdeLaImpresion(datos, mira));
            break;
        }
        }

        QVERIFY(visto.dialogo);
        QVERIFY2(visto.dePropio, qPrintable(QStringLiteral("the desktop's own chooser came up: it opened [%1]; "
                                                           "the locks went from [%2] to [%3]")
                                                .arg(visto.abiertos.join(QStringLiteral(", ")),
                                                     antes.join(QStringLiteral("; ")),
                                                     visto.candados.join(QStringLiteral("; ")))));
        QVERIFY(visto.preparado);
        QVERIFY(visto.listado);
        QCOMPARE(visto.abiertos, QStringList());
        QCOMPARE(visto.candados, antes);
        QCOMPARE(test::candadosBase(base), antes);
    }

    // A file dialog deletes, renames or moves nothing of what the program
    // lives on, by any of the ways Qt's own offers: the Delete key, F2, the
    // entry's menu, a drag onto a folder of the list; and nothing is dragged
    // out of it, from its list or from its places (the home folder, which
    // holds the data folder, among them), for another program to move. The
    // keys and the mouse arrive through the X server; every question is
    // answered "Sí".
    void noBorraNiMueve_data()
    {
        QTest::addColumn<int>("quien"); // as in soloDialogosDeQt
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("objetivo");
        const char* acciones[] = {"Supr", "F2", "menu", "arrastre"};
        for (const char* a : acciones)
            for (const char* o : {"base", "wal", "plantilla", "datos"})
                QTest::addRow("open dialog, %s on %s", a, o) << 1 << QString::fromLatin1(a) << QString::fromLatin1(o);
        for (const char* a : acciones) {
            QTest::addRow("save dialog, %s on base", a) << 0 << QString::fromLatin1(a) << QStringLiteral("base");
            QTest::addRow("print browse, %s on base", a) << 3 << QString::fromLatin1(a) << QStringLiteral("base");
        }
        QTest::addRow("open dialog, drag of the home place") << 1 << QStringLiteral("lugar") << QStringLiteral("base");
        QTest::addRow("save dialog, drag of the home place") << 0 << QStringLiteral("lugar") << QStringLiteral("base");
        QTest::addRow("print browse, drag of the home place") << 3 << QStringLiteral("lugar") << QStringLiteral("base");
    }
    void noBorraNiMueve()
    {
        QFETCH(int, quien);
        QFETCH(QString, accion);
        QFETCH(QString, objetivo);
        test::Fixture fx;
        const QString datos = fx.estado().RutaDatos();
        const QString base = fx.estado().RutaBase();
        const QStringList candados = fx.candadosTomados();
        QVERIFY(!candados.isEmpty());
        const QStringList vigilados = {base, base + QStringLiteral("-wal"), base + QStringLiteral("-shm"),
                                       QDir(datos).filePath(QStringLiteral("VELMORIAS00.db")), datos};
        const QString ruta = objetivo == QLatin1String("base")        ? vigilados[0]
                             : objetivo == QLatin1String("wal")       ? vigilados[1]
                             : objetivo == QLatin1String("plantilla") ? vigilados[3]
                                                                      : vigilados[4];
        const QString carpeta = QFileInfo(ruta).absolutePath();
        const QString nombre = QFileInfo(ruta).fileName();
        QVERIFY(QDir(carpeta).mkdir(QStringLiteral("Respaldos")));
        QStringList antes;
        for (const QString& v : vigilados)
            antes << identidad(v);
        QVERIFY(!antes.contains(QStringLiteral("(no existe)")));

        DiceSi siempre;
        QStringList fallos;
        bool hecho = false;
        const auto actua = [&] {
            QFileDialog* d = dialogoEnCurso();
            if (!d) {
                fallos << QStringLiteral("no file dialog came up");
                return;
            }
            const Entrada e = entrada(d, carpeta, nombre);
            const Entrada sobre = entrada(d, carpeta, QStringLiteral("Respaldos"));
            auto* lugares = d->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
            const int casa = d->sidebarUrls().indexOf(QUrl::fromLocalFile(QDir::homePath()));
            if (!e.vista || !e.indice.isValid() || !sobre.indice.isValid() || !lugares || casa < 0) {
                fallos << QStringLiteral("the dialog did not list %1 and the home place").arg(nombre);
                d->reject();
                return;
            }
            if (!QTest::qWaitForWindowExposed(d)) {
                fallos << QStringLiteral("the dialog was never shown");
                d->reject();
                return;
            }
            d->activateWindow();
            e.vista->setFocus(Qt::OtherFocusReason);
            e.vista->setCurrentIndex(e.indice);
            if (!QTest::qWaitFor([&] { return d->isActiveWindow() && e.vista->hasFocus(); }, 10000)) {
                fallos << QStringLiteral("the dialog's list did not get the keyboard");
                d->reject();
                return;
            }
            const bool deLugar = accion == QLatin1String("lugar");
            QAbstractItemView* origen = deLugar ? lugares : e.vista;
            const Llegadas llegadas(origen);
            const test::ArrastresX arrastres;
            if (!arrastres.activo()) {
                fallos << QStringLiteral("the X server's drag selection could not be watched");
                d->reject();
                return;
            }
            const auto espera = [&](const std::function<bool()>& listo, const QString& que) {
                if (!QTest::qWaitFor(listo, 10000))
                    fallos << QStringLiteral("%1 never reached the list").arg(que);
            };
            // Into the entry's editor, if one opened, and Enter.
            const auto renombra = [&] {
                test::xdotool({QStringLiteral("type"), QStringLiteral("NUEVO")});
                test::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                espera([&] { return llegadas.tecla(Qt::Key_Return); }, QStringLiteral("Enter"));
            };
            QPoint desde = centroEnPantalla(e);
            if (accion == QLatin1String("Supr")) {
                test::xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
                espera([&] { return llegadas.tecla(Qt::Key_Delete); }, QStringLiteral("Delete"));
            } else if (accion == QLatin1String("F2")) {
                test::xdotool({QStringLiteral("key"), QStringLiteral("F2")});
                espera([&] { return llegadas.tecla(Qt::Key_F2); }, QStringLiteral("F2"));
                renombra();
            } else if (accion == QLatin1String("menu")) {
                // The menu runs a loop of its own: it is looked at from a timer.
                bool visto = false;
                QList<QPointer<QAction>> peligrosas;
                QTimer vigia;
                QObject::connect(&vigia, &QTimer::timeout, [&] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    if (visto || !menu || !menu->isVisible())
                        return;
                    visto = true;
                    test::guardaCaptura(menu, QStringLiteral("menu_archivo_%1").arg(QTest::currentDataTag()));
                    // Every entry a person could click that would change the file.
                    for (QAction* a : menu->actions())
                        if (a->objectName() == QLatin1String("qt_delete_action") ||
                            a->objectName() == QLatin1String("qt_rename_action"))
                            peligrosas << a;
                    menu->close();
                });
                vigia.start(20);
                test::xdotool(posicion(desde));
                test::xdotool({QStringLiteral("click"), QStringLiteral("3")});
                // Whether it came is told below.
                static_cast<void>(
                    QTest::qWaitFor([&] { return visto && !QApplication::activePopupWidget(); }, 10000));
                vigia.stop();
                if (!visto)
                    fallos << QStringLiteral("the entry's menu did not come up");
                else if (peligrosas.size() != 2)
                    fallos << QStringLiteral("the entry's menu lacks its delete and rename entries");
                for (const QPointer<QAction>& a : peligrosas)
                    if (a && a->isEnabled()) {
                        a->trigger();
                        if (a->objectName() == QLatin1String("qt_rename_action"))
                            renombra();
                    }
            } else {
                // From the entry onto a folder of the list, or from the home
                // place down to the empty end of the places, where a drop
                // would only add a place. A drag, once started, takes the
                // button's release for itself.
                QPoint hasta = centroEnPantalla(sobre);
                if (deLugar) {
                    const QModelIndex i = lugares->model()->index(casa, 0);
                    const QRect r = lugares->visualRect(i);
                    desde = lugares->viewport()->mapToGlobal(r.center());
                    hasta = lugares->viewport()->mapToGlobal(QPoint(r.center().x(), lugares->viewport()->height() - 5));
                }
                if (!arrastra(desde, hasta))
                    fallos << QStringLiteral("the drag did not end");
                espera([&] { return llegadas.soltado() || arrastres.ofrecido(); },
                       QStringLiteral("the mouse button's release"));
                if (origen->dragEnabled())
                    fallos << QStringLiteral("%1 starts drags").arg(origen->objectName());
                // The press chose the place, as a click does.
                if (deLugar && d->directory().canonicalPath() != QDir::home().canonicalPath())
                    fallos << QStringLiteral("pressing the home place opened %1").arg(d->directory().path());
            }
            if (arrastres.ofrecido())
                fallos << QStringLiteral("a drag was offered to the desktop");
            hecho = true;
            if (d->isVisible())
                d->reject();
        };

        ui::DialogoArchivos dialogos;
        if (quien == 0) {
            QTimer::singleShot(0, actua);
            dialogos.nombreNuevo(nullptr, QStringLiteral("Exportar a PDF"),
                                 QDir(carpeta).filePath(QStringLiteral("reporte.pdf")), QStringLiteral("Todos (*)"));
        } else if (quien == 1) {
            QTimer::singleShot(0, actua);
            dialogos.abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), carpeta, QStringLiteral("Todos (*)"));
        } else {
            QVERIFY(test::examinaDesdeLaImpresion(carpeta, actua));
        }

        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QStringLiteral("; "))));
        QVERIFY(hecho);
        QStringList despues;
        for (const QString& v : vigilados)
            despues << identidad(v);
        QVERIFY2(despues == antes, qPrintable(QStringLiteral("%1 -> %2; questions: %3")
                                                  .arg(antes.join(QLatin1Char(' ')), despues.join(QLatin1Char(' ')),
                                                       siempre.preguntas.join(QStringLiteral(" / ")))));
        QVERIFY(!QFileInfo::exists(QDir(carpeta).filePath(QStringLiteral("NUEVO"))));
        QCOMPARE(QDir(QDir(carpeta).filePath(QStringLiteral("Respaldos"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(test::candadosBase(base), candados);
    }
};

int main(int argc, char** argv)
{
    // A GNOME desktop: Qt takes GTK's theme, and with it GTK's chooser.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    TstDialogosEscritorio prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_dialogos_escritorio.moc"
