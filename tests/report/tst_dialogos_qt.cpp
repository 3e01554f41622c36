// Qt's own dialogs, as the program shows them, read in Spanish: the file
// dialogs, the print dialog with its properties and its browse dialog, the
// message and input boxes and the context menus of text boxes, scroll bars
// and child windows.

#include "fixture.h"

#include "ui/idioma.h"
#include "ui/selector_archivos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <optional>

using namespace vel;

namespace {

// Words of Qt's English that a Spanish dialog never shows (none is also a
// Spanish word), the ones Qt's Spanish translation lacks first.
const QStringList kIngles = {
    "Folder", "Drive", "Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding",
    "Advanced", "File", "Files", "Cancel", "Open", "Save", "Print", "Printer", "Properties", "Options", "Copies",
    "Collate", "Reverse", "Grayscale", "Name", "Size", "Type", "Date Modified", "Look in", "Back", "Forward",
    "Parent Directory", "Rename", "Delete", "Show hidden files", "New Folder", "Location", "Output", "Paper",
    "Width", "Height", "Orientation", "Portrait", "Landscape", "Margins", "Layout", "Job", "Priority", "Banner",
    "Undo", "Redo", "Cut", "Copy", "Paste", "Select All", "Yes", "OK", "Apply", "Close", "Help", "Discard",
    "Retry", "Ignore", "Details", "Computer", "Recent", "Range", "Current Page", "Selection", "Unknown",
    "Shortcut", "Duplex", "None", "Page", "Settings", "Scheduled", "Billing", "Immediately", "Unclassified",
    "Confidential", "Secret", "Classified", "Never", "Weekend", "Night", "Custom", "Tabloid", "Envelope",
    "Millimeters", "Points", "Inches", "Left", "Right", "Bottom", "Step up", "Step down", "Scroll", "Minimize",
    "Maximize", "Restore", "Move", "Stay on Top", "Specify", "Mode", "Print all", "Print range"};

// Asked after every other translator: notes each text of Qt's that none of
// them translated.
class Sonda : public QTranslator {
public:
    // Qt asks the translators installed last first, so this one is reached only when every other
    // translator has returned an empty string.
    QString translate(const char* contexto, const char* texto, const char* aclaracion, int) const override
    {
        // Only contexts that begin with 'Q' (Qt's own classes) and only source texts that are not
        // empty are noted, each as "context: text (disambiguation)".
        if (contexto && contexto[0] == 'Q' && texto && *texto)
            faltan.insert(QStringLiteral("%1: %2 (%3)")
                              .arg(QLatin1String(contexto), QString::fromUtf8(texto), QString::fromUtf8(aclaracion)));
        // Returning an empty string makes Qt fall back to the source text, so the window still
        // shows something.
        return {};
    }
    // A QTranslator with nothing loaded reports itself empty by default. This override makes the
    // probe count as a translator that holds data.
    bool isEmpty() const override { return false; }

    // It is mutable because translate is const. Each test row clears it first.
    mutable QSet<QString> faltan;
};

// Every text a window shows or offers: captions, labels, tooltips, list
// entries, headers, tabs and actions.
QStringList textosDe(QWidget* raiz)
{
    QStringList t;
    const auto anade = [&t](const QString& s) {
        if (!s.isEmpty())
            t << s;
    };
    QList<QWidget*> widgets = raiz->findChildren<QWidget*>();
    // findChildren returns only descendants, so the root is added by hand to have its own title
    // and texts read too.
    widgets.prepend(raiz);
    for (QWidget* w : widgets) {
        if (w->isWindow())
            anade(w->windowTitle());
        anade(w->toolTip());
        anade(w->whatsThis());
        // These are separate ifs and not a chain, so a widget that matches more than one class
        // gives up all the texts each class has.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            anade(b->text());
        if (auto* l = qobject_cast<QLabel*>(w))
            anade(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            anade(g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                anade(c->itemText(i));
        if (auto* b = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < b->count(); ++i) {
                anade(b->tabText(i));
                anade(b->tabToolTip(i));
            }
        if (auto* e = qobject_cast<QLineEdit*>(w))
            anade(e->placeholderText());
        // Only the rows directly under the view's root index are read. Children nested below them
        // are not.
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
                anade(m->headerData(c, Qt::Horizontal).toString());
                for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
                    anade(m->index(r, c, v->rootIndex()).data().toString());
            }
        }
    }
    // The search goes through every level, so it also finds actions that sit in no visible menu.
    for (const QAction* a : raiz->findChildren<QAction*>()) {
        anade(a->text());
        anade(a->toolTip());
    }
    return t;
}

QStringList textosDeMenu(const QMenu* menu)
{
    QStringList t;
    // Only this menu's own actions are read. Submenus are not opened.
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            t << a->text();
    return t;
}

// Whether a file dialog has listed its folder and named the kind of what it lists.
bool listado(QFileDialog* d)
{
    // "treeView" is the name of the list in Qt's own file dialog. If no such view exists, the
    // function returns false at once.
    auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    const QDeadlineTimer limite(60000);
    while (vista && !limite.hasExpired()) {
        const QAbstractItemModel* m = vista->model();
        // Column 2 of a file-system model is the type column. The list counts as ready once the
        // first entry has a type.
        if (m->rowCount(vista->rootIndex()) > 0 && !m->index(0, 2, vista->rootIndex()).data().toString().isEmpty())
            return true;
        // qWait processes events, which lets the model's background loading reach the view.
        QTest::qWait(20);
    }
    return false;
}

// The texts of the modal window or the menu that `abre` shows (after
// `antes`, and once a file dialog has listed its folder); then it is closed.
QStringList textosDelModal(const std::function<void()>& abre, const std::function<void(QWidget*)>& antes = {})
{
    QStringList t;
    // The timer is queued before abre, so it fires inside the event loop of the modal window or
    // menu that abre runs. A popup is tried first, so the menus of case 10 are the ones found.
    QTimer::singleShot(0, [&t, antes] {
        QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::activeModalWidget();
        // If nothing is open, t stays empty, and the caller's checks on it fail.
        if (!w)
            return;
        if (antes)
            antes(w);
        auto* d = qobject_cast<QFileDialog*>(w);
        // Qt's own file dialogs get the program's preparation too.
        if (!d || (listado(d) && d->proxyModel()))
            t = textosDe(w);
        // When VELMORIAS_CAPTURAS names a folder, a picture of the window is saved there under its
        // class name.
        if (const QString dir = qEnvironmentVariable("VELMORIAS_CAPTURAS"); !dir.isEmpty())
            w->grab().save(QDir(dir).filePath(w->metaObject()->className() + QStringLiteral(".png")));
        // Closing the window ends its event loop, so abre returns and t is already filled.
        w->close();
    });
    abre();
    return t;
}

} // namespace

class TstDialogosQt : public QObject {
    Q_OBJECT
    Sonda sonda_;
    // The folder holds a subfolder and sample files, so the file dialogs have entries of several
    // kinds to list.
    QTemporaryDir carpeta_;

private Q_SLOTS:
    void initTestCase()
    {
        test::preparaEntorno();
        // Asked last, after Qt's translation and the program's own.
        QCoreApplication::installTranslator(&sonda_);
        QVERIFY(ui::instalaTraducciones(*qApp));
        ui::preparaListasDeArchivos(*qApp);
        // Without "Respaldos" there would be no folder, so the "Carpeta" check in case 0 would
        // have nothing to find.
        QDir(carpeta_.path()).mkdir(QStringLiteral("Respaldos"));
        for (const char* nombre : {"VELMORIAS0436.db", "CONSULTA1.sql", "VELMORIAS0436_151226.ZIP", "listado.pdf"}) {
            QFile f(carpeta_.filePath(QLatin1String(nombre)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte is enough to give each file a size and a type to show.
            f.write("x");
        }
    }

    void enEspanol_data()
    {
        // The number picks a case in the switch in enEspanol.
        QTest::addColumn<int>("dialogo");
        QTest::addRow("open") << 0;
        QTest::addRow("save") << 1;
        QTest::addRow("folder") << 2;
        QTest::addRow("drives") << 3;
        QTest::addRow("print") << 4;
        QTest::addRow("print properties") << 5;
        QTest::addRow("print to file browse") << 6;
        QTest::addRow("message box") << 7;
        QTest::addRow("input box") << 8;
        QTest::addRow("text box context menus") << 9;
        QTest::addRow("spin box and scroll bar menus") << 10;
        QTest::addRow("child window menu") << 11;
    }
    void enEspanol()
    {
        QFETCH(int, dialogo);
        // Texts missed by earlier rows are cleared, so each row reports only its own.
        sonda_.faltan.clear();
        const QString carpeta = carpeta_.path();
        ui::DialogoArchivos archivos;
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setDocName(QStringLiteral("Reporte"));
        // Giving an output file puts the print-to-file choice in the dialog, and case 6 browses
        // from it.
        impresora.setOutputFileName(QDir(carpeta).filePath(QStringLiteral("Reporte.pdf")));
        std::optional<QPrintDialog> imprimir;
        // Rows 4 to 6 need the print dialog open without blocking: row 4 reads it directly, and
        // rows 5 and 6 press its buttons.
        if (dialogo >= 4 && dialogo <= 6) {
            imprimir.emplace(&impresora);
            imprimir->show();
        }
        const auto pulsa = [&imprimir](const char* nombre) {
            // The buttons are found by their object names in Qt's print dialog. If one is missing,
            // the row fails with that name.
            auto* b = imprimir->findChild<QAbstractButton*>(QLatin1String(nombre));
            QVERIFY2(b, nombre);
            b->click();
        };
        QStringList textos;
        switch (dialogo) {
        case 0:
            textos = textosDelModal([&] {
                archivos.abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), carpeta, QStringLiteral("Todos (*)"));
            });
            // The kind of a folder.
            QVERIFY2(textos.contains(QStringLiteral("Carpeta")), qPrintable(textos.join(QLatin1Char('|'))));
            break;
        case 1:
            textos = textosDelModal([&] {
                archivos.nombreNuevo(nullptr, QStringLiteral("Guardar Respaldo en ..."),
                                     QDir(carpeta).filePath(QStringLiteral("VELMORIAS0436_151226.ZIP")),
                                     QStringLiteral("Archivos Comprimidos (*.zip)"));
            });
            break;
        case 2:
            textos = textosDelModal([&] { archivos.carpeta(nullptr, QStringLiteral("Carpeta"), carpeta); });
            break;
        case 3:
            // "Equipo": the drives.
            textos = textosDelModal(
                [&] {
                    archivos.abrir(nullptr, QStringLiteral("Seleccionar Archivo ..."), carpeta, QStringLiteral("Todos (*)"));
                },
                [](QWidget* w) { static_cast<QFileDialog*>(w)->setDirectory(QString()); });
            QVERIFY2(textos.contains(QStringLiteral("Unidad")), qPrintable(textos.join(QLatin1Char('|'))));
            break;
        case 4:
            // Every page of it, shown or not.
            textos = textosDe(&*imprimir);
            break;
        case 5:
            textos = textosDelModal([&] { pulsa("properties"); });
            QVERIFY(!textos.isEmpty());
            break;
        case 6:
            textos = textosDelModal([&] { pulsa("fileBrowser"); });
            QVERIFY(!textos.isEmpty());
            break;
        case 7: {
            // Every standard button is asked for, so the label of each one is checked.
            QMessageBox caja(QMessageBox::Question, QStringLiteral("Velmorias"), QStringLiteral("¿Continuar Captura?"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                                 QMessageBox::Close | QMessageBox::Save | QMessageBox::Discard | QMessageBox::Retry |
                                 QMessageBox::Ignore | QMessageBox::Abort | QMessageBox::Apply | QMessageBox::Help);
            // A detailed text adds the button that shows or hides it, and that label is checked as
            // well.
            caja.setDetailedText(QStringLiteral("13 - no hay espacio en el disco"));
            caja.show();
            textos = textosDe(&caja);
            break;
        }
        case 8: {
            QInputDialog caja;
            caja.setLabelText(QStringLiteral("Usuario:"));
            caja.show();
            textos = textosDe(&caja);
            break;
        }
        case 9: {
            QLineEdit linea(QStringLiteral("texto"));
            linea.selectAll();
            QTextEdit texto(QStringLiteral("texto"));
            texto.selectAll();
            QPlainTextEdit plano(QStringLiteral("texto"));
            plano.selectAll();
            for (QMenu* m : {linea.createStandardContextMenu(), texto.createStandardContextMenu(),
                             plano.createStandardContextMenu()}) {
                textos += textosDeMenu(m);
                // createStandardContextMenu gives its menu to the caller, so the menu is deleted
                // here.
                delete m;
            }
            break;
        }
        case 10: {
            QSpinBox numero;
            QScrollBar vertical(Qt::Vertical), horizontal(Qt::Horizontal);
            for (QWidget* w : {static_cast<QWidget*>(&numero), static_cast<QWidget*>(&vertical),
                               static_cast<QWidget*>(&horizontal)}) {
                // Each widget is shown before its event, so the point mapped to the screen is
                // real.
                w->show();
                textos += textosDelModal([w] {
                    // The widget opens its menu while handling the event, and that menu is the
                    // active popup that textosDelModal reads.
                    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
                    QCoreApplication::sendEvent(w, &e);
                });
            }
            QCOMPARE(textos.isEmpty(), false);
            break;
        }
        case 11: {
            QMdiArea area;
            QMdiSubWindow* hija = area.addSubWindow(new QLabel(QStringLiteral("Captura")));
            area.show();
            hija->show();
            // The system menu of a child window holds its restore, move, size, minimise, maximise,
            // stay-on-top and close entries.
            textos = textosDeMenu(hija->systemMenu());
            QCOMPARE(textos.isEmpty(), false);
            break;
        }
        }

        QStringList ingles;
        for (QString t : std::as_const(textos)) {
            // Removing the '&' mnemonic markers lets "&Open" match "Open".
            t.remove(QLatin1Char('&'));
            for (const QString& palabra : kIngles)
                if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(palabra))).match(t).hasMatch())
                    ingles << QStringLiteral("%1 in \"%2\"").arg(palabra, t);
        }
        QVERIFY2(ingles.isEmpty(), qPrintable(ingles.join(QLatin1Char('\n'))));
        QStringList faltan = sonda_.faltan.values();
        // Sorting gives the same failure message from one run to the next.
        faltan.sort();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstDialogosQt)
#include "tst_dialogos_qt.moc"
