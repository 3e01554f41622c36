// On a desktop whose Qt theme brings a file chooser of its own (GNOME's: Qt
// loads its GTK theme there), every file dialog the program shows is still
// Qt's own, prepared as the program prepares it: the program's dialogs, Qt's
// static ones and the one Qt's print dialog opens from its "..." button. The
// desktop's chooser reads each file it lists to name its kind, and opening and
// closing the year database anywhere in the process drops the engine's locks.
// Runs under an X server of its own, where Qt picks the desktop's theme.

#include "aperturas.h"
#include "fixture.h"

#include "db/database.h"
#include "ui/idioma.h"
#include "ui/selector_archivos.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <dlfcn.h>

#include <functional>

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
        // The engine takes its lasting locks with the first read.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VELMORIAS")).toInt(), 0);
        const QStringList antes = test::candadosBase(base);
        QVERIFY(!test::candados(base).isEmpty());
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
            QPrinter impresora;
            QPrintDialog impresion(&impresora);
            bool examinado = false;
            QTimer::singleShot(0, [&] {
                auto* impresoras = impresion.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* archivo = impresion.findChild<QLineEdit*>(QStringLiteral("filename"));
                auto* examinar = impresion.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
                if (impresoras && archivo && examinar) {
                    impresoras->setCurrentIndex(impresoras->count() - 1);
                    archivo->setText(QDir(datos).filePath(QStringLiteral("prueba.pdf")));
                    examinado = examinar->isEnabled();
                    QTimer::singleShot(0, mira);
                    examinar->click();
                }
                impresion.reject();
            });
            impresion.exec();
            QVERIFY(examinado);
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
