#include "ui/selector_archivos.h"

#include "ui/idioma.h"
#include "ui/prompter.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QListView>
#include <QTreeView>

#include <algorithm>
#include <utility>
#include <vector>

namespace vel::ui {

namespace {

enum Columna { kNombre = 0, kTamano = 1, kTipo = 2, kFecha = 3 };

// Qt's file list writes sizes and dates in the system's locale; the clerk
// reads them in the program's own.
class ListaEnLocalePrograma : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int rol) const override
    {
        if (rol == Qt::DisplayRole && (indice.column() == kTamano || indice.column() == kFecha)) {
            if (const auto* fs = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex origen = mapToSource(indice);
                if (indice.column() == kTamano)
                    return fs->isDir(origen) ? QString() : QLocale().formattedDataSize(fs->size(origen));
                return fechaHoraCorta(fs->lastModified(origen));
            }
        }
        return QIdentityProxyModel::data(indice, rol);
    }
};

// Names each file's kind and picks its icon from the file's name alone. Qt's
// own provider reads a file whose name it does not know (a .db among them)
// to guess its kind, and opening and closing the open year database anywhere
// in the process drops the engine's locks on it.
class TiposPorNombre : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType t = tipo(info);
        QIcon i = QIcon::fromTheme(t.iconName());
        if (i.isNull())
            i = QIcon::fromTheme(t.genericIconName());
        return i.isNull() ? QFileIconProvider::icon(File) : i;
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Drive");
        if (info.isFile()) {
            const QMimeType t = tipo(info);
            return t.comment().isEmpty() ? t.name() : t.comment();
        }
        if (info.isDir())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
        if (info.isSymLink())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Shortcut", "All other platforms");
        return QCoreApplication::translate("QAbstractFileIconProvider", "Unknown");
    }

private:
    QMimeType tipo(const QFileInfo& info) const
    {
        const QMimeType t = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        // The system's MIME data knows SQLite files by their content only.
        if (t.isDefault() && info.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
            return mimes_.mimeTypeForName(QStringLiteral("application/vnd.sqlite3"));
        return t;
    }

    QMimeDatabase mimes_;
};

// The one namer every file list of the process shares; it outlives them all.
TiposPorNombre& tiposPorNombre()
{
    static TiposPorNombre* const tipos = new TiposPorNombre;
    return *tipos;
}

void preparaModelo(QFileSystemModel& modelo)
{
    if (modelo.iconProvider() != &tiposPorNombre())
        modelo.setIconProvider(&tiposPorNombre());
}

void preparaModelo(QAbstractItemModel* modelo)
{
    if (auto* fs = qobject_cast<QFileSystemModel*>(modelo))
        preparaModelo(*fs);
}

// Widens the dialog as it opens, by what its file list lacks to show every
// column beside the places list. Only a shown dialog has its layout; the
// splitter may give the places a share of the extra width, hence the rounds.
class AnchoSuficiente : public QObject {
public:
    AnchoSuficiente(QTreeView* vista, QWidget* dialogo) : QObject(dialogo), vista_(vista) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show && !hecho_) {
            hecho_ = true;
            ensancha(static_cast<QWidget*>(objeto));
        }
        return false;
    }

private:
    void ensancha(QWidget* dialogo)
    {
        const QScreen* pantalla = dialogo->screen() ? dialogo->screen() : QGuiApplication::primaryScreen();
        const int maximo = pantalla ? pantalla->availableGeometry().width() - 40 : QWIDGETSIZE_MAX;
        for (int vuelta = 0; vuelta < 3 && dialogo->layout(); ++vuelta) {
            dialogo->layout()->activate();
            const int falta = vista_->header()->length() - vista_->viewport()->width();
            if (falta <= 0 || dialogo->width() >= maximo)
                break;
            dialogo->resize(std::min(dialogo->width() + falta, maximo), dialogo->height());
        }
    }

    QTreeView* vista_;
    bool hecho_ = false;
};

// What the size, kind and date columns show for the files the program
// writes, so that each column opens wide enough for them and its caption.
QStringList muestras(int columna)
{
    const QLocale l;
    switch (columna) {
    case kTamano:
        return {l.formattedDataSize(qint64(1023.99 * 1024 * 1024))};
    case kTipo: {
        QStringList r{QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")};
        const QMimeDatabase mimes;
        for (const char* tipo : {"application/zip", "application/sql", "application/vnd.sqlite3",
                                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                                 "application/x-dbf", "application/pdf"})
            r << mimes.mimeTypeForName(QString::fromLatin1(tipo)).comment();
        return r;
    }
    case kFecha:
        return {fechaHoraCorta(QDateTime(QDate(2028, 12, 28), QTime(23, 58)))};
    default:
        return {};
    }
}

void ajustaColumnas(QFileDialog& dialogo)
{
    auto* vista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!vista)
        return;
    QHeaderView* cabecera = vista->header();
    const QFontMetrics fm(vista->font());
    const int margen = 2 * vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) +
                       fm.horizontalAdvance(QStringLiteral("  "));
    for (int c : {kTamano, kTipo, kFecha}) {
        // The caption's own width, sort arrow included.
        int ancho = cabecera->sectionSizeHint(c);
        for (const QString& t : muestras(c))
            ancho = std::max(ancho, fm.horizontalAdvance(t) + margen);
        cabecera->resizeSection(c, std::max(ancho, cabecera->sectionSize(c)));
    }
    dialogo.installEventFilter(new AnchoSuficiente(vista, &dialogo));
}

// The places list as wide as its longest entry ("Equipo"), which Qt's own
// width cuts short in Spanish.
void ajustaLugares(QFileDialog& dialogo)
{
    auto* lugares = dialogo.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!lugares || !lugares->model())
        return;
    const int ancho = lugares->sizeHintForColumn(0) + 2 * lugares->frameWidth() +
                      lugares->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lugares);
    lugares->setMinimumWidth(std::max(lugares->minimumWidth(), ancho));
}

QString muestra(QFileDialog& dialogo)
{
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

// A name with a wildcard is a pattern, never a file's name: Enter or the
// accept button with "*.pdf" in the name box shows only the files it
// matches, as the type box does, and the dialog stays for a name. A folder
// typed before the pattern is entered first. True when the text was one.
bool filtraPorPatron(QFileDialog& dialogo, QLineEdit& caja)
{
    const QString texto = caja.text();
    if (!llevaComodin(texto))
        return false;
    const QFileInfo escrito(texto);
    const QString patron = escrito.fileName();
    if (texto.contains(QLatin1Char('/'))) {
        const QFileInfo carpeta(dialogo.directory().filePath(escrito.path()));
        if (llevaComodin(escrito.path()) || !carpeta.isDir())
            return true;
        dialogo.setDirectory(carpeta.absoluteFilePath());
    }
    if (auto* modelo = dialogo.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
        modelo && !patron.isEmpty())
        modelo->setNameFilters({patron});
    caja.setText(patron);
    caja.selectAll();
    return true;
}

// The dialog's two views of the folder's files: the list and the details.
QList<QAbstractItemView*> vistasDeArchivos(QFileDialog& dialogo)
{
    QList<QAbstractItemView*> r;
    for (const char* nombre : {"listView", "treeView"})
        if (auto* vista = dialogo.findChild<QAbstractItemView*>(QLatin1String(nombre)))
            r << vista;
    return r;
}

void patronesNoSonNombres(QFileDialog& dialogo)
{
    auto* caja = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* botones = dialogo.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!caja || !botones)
        return;
    // Qt accepts whatever the name box holds: both ways to accept go
    // through the pattern first.
    QObject::disconnect(caja, &QLineEdit::returnPressed, &dialogo, nullptr);
    QObject::disconnect(botones, &QDialogButtonBox::accepted, &dialogo, nullptr);
    const auto acepta = [&dialogo, caja] {
        if (filtraPorPatron(dialogo, *caja))
            return;
        // As a path is typed Qt selects the row it reaches cleaned as text
        // ("USB/../x" selects x of this folder, past the link USB) and would
        // return that row: the name is taken as typed, as the system reads it.
        if (caja->text().contains(QLatin1Char('/')))
            for (QAbstractItemView* vista : vistasDeArchivos(dialogo))
                vista->clearSelection();
        static_cast<QDialog&>(dialogo).accept(); // the dialog's own, through the public slot
    };
    QObject::connect(caja, &QLineEdit::returnPressed, &dialogo, acepta);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, acepta);
}

// A file dialog names a file and does nothing else to any: Qt's own would
// delete an entry (Delete, its menu), rename it (F2, its menu) or move it
// onto a folder of its list, the open year database, its log and the folder
// that holds them among them. A read-only list turns all of them off, the
// new-folder button with them; and nothing is dragged out of the lists or
// the places, where another program could move it (the home folder, which
// holds the data folder, is a place). A drop on the places only adds one.
void soloNombra(QFileDialog& dialogo)
{
    dialogo.setOption(QFileDialog::ReadOnly, true);
    for (QAbstractItemView* vista : vistasDeArchivos(dialogo))
        vista->setDragDropMode(QAbstractItemView::NoDragDrop);
    if (auto* lugares = dialogo.findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
        lugares->setDragDropMode(QAbstractItemView::DropOnly);
}

// Qt polishes its static dialogs, and so they are prepared, while it makes
// them; then it gives them their caller's options whole, read-only off. They
// are made read-only again as they show.
class SoloNombraAlMostrarse : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show)
            if (auto* d = qobject_cast<QFileDialog*>(objeto))
                soloNombra(*d);
        return false;
    }
};

const char* const kPreparado = "velmoriasPreparado";

// What every file dialog gets, whoever opened it.
void preparaVista(QFileDialog& dialogo)
{
    if (dialogo.property(kPreparado).toBool())
        return;
    dialogo.setProperty(kPreparado, true);
    soloNombra(dialogo);
    dialogo.installEventFilter(new SoloNombraAlMostrarse(&dialogo));
    dialogo.setIconProvider(&tiposPorNombre());
    dialogo.setProxyModel(new ListaEnLocalePrograma(&dialogo));
    ajustaColumnas(dialogo);
    ajustaLugares(dialogo);
    patronesNoSonNombres(dialogo);
}

// The dialog is made on its folder and prepared before it is given the file
// it proposes: Qt asks the kind of that file at once.
QString muestraEn(QWidget* parent, const QString& titulo, const QString& inicial, const QString& filtros,
                  DialogoArchivos::Tipo tipo)
{
    const QFileInfo info(inicial);
    const bool carpeta = inicial.isEmpty() || info.isDir();
    QFileDialog d(parent, titulo, carpeta ? inicial : info.absolutePath(), filtros);
    DialogoArchivos::prepara(d, tipo);
    if (!carpeta)
        d.selectFile(info.fileName());
    return muestra(d);
}

// Every file list a window shows is a QFileSystemModel: the file dialogs',
// Qt's print dialog's completion of its output file, any completer over the
// disk. Each one, made by us or by Qt, gets the namer that opens no file:
// Qt's own names a file it lists by reading it. A model made under a widget
// or a completer is looked at as soon as the event loop runs again, before
// the first folder it listed reaches it; the models of completers and views
// when their widget is polished, when every file dialog also gets the
// program's sizes, dates and columns.
class PreparaListas : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::ChildAdded:
            // A list lives under a window's widget or a completer; the
            // children of any other object (a document's parts) are left be.
            if (objeto->isWidgetType() || qobject_cast<QCompleter*>(objeto))
                aparta(static_cast<QChildEvent*>(evento)->child());
            break;
        case QEvent::Polish:
            if (objeto->isWidgetType())
                preparaWidget(*static_cast<QWidget*>(objeto));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A new child is still being made: its kind shows once the loop runs
    // again, when it has listed nothing yet.
    void aparta(QObject* hijo)
    {
        nuevos_.push_back(hijo);
        if (nuevos_.size() == 1)
            QMetaObject::invokeMethod(this, &PreparaListas::revisaNuevos, Qt::QueuedConnection);
    }

    void revisaNuevos()
    {
        const std::vector<QPointer<QObject>> nuevos = std::exchange(nuevos_, {});
        for (const QPointer<QObject>& o : nuevos)
            if (auto* fs = qobject_cast<QFileSystemModel*>(o.data()))
                preparaModelo(*fs);
            else if (auto* c = qobject_cast<QCompleter*>(o.data()))
                preparaModelo(c->model());
    }

    static void preparaWidget(QWidget& w)
    {
        if (auto* d = qobject_cast<QFileDialog*>(&w); d && d->findChild<QTreeView*>(QStringLiteral("treeView")))
            preparaVista(*d);
        QCompleter* completer = nullptr;
        if (auto* linea = qobject_cast<QLineEdit*>(&w))
            completer = linea->completer();
        else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
            completer = combo->completer();
            preparaModelo(combo->model());
        } else if (auto* vista = qobject_cast<QAbstractItemView*>(&w))
            preparaModelo(vista->model());
        if (completer)
            preparaModelo(completer->model());
    }

    std::vector<QPointer<QObject>> nuevos_;
};

} // namespace

bool llevaComodin(const QString& nombre)
{
    return nombre.contains(QLatin1Char('*')) || nombre.contains(QLatin1Char('?'));
}

void DialogoArchivos::prepara(QFileDialog& dialogo, Tipo tipo)
{
    dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
    switch (tipo) {
    case Tipo::Abrir:
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::ExistingFile);
        break;
    case Tipo::Nombre:
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        // The caller asks about the file it will really write.
        dialogo.setOption(QFileDialog::DontConfirmOverwrite, true);
        break;
    case Tipo::Carpeta:
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::Directory);
        dialogo.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    preparaVista(dialogo);
}

QString DialogoArchivos::abrir(QWidget* parent, const QString& titulo, const QString& inicial,
                               const QString& filtros)
{
    return muestraEn(parent, titulo, inicial, filtros, Tipo::Abrir);
}

QString DialogoArchivos::nombreNuevo(QWidget* parent, const QString& titulo, const QString& propuesto,
                                     const QString& filtros)
{
    return muestraEn(parent, titulo, propuesto, filtros, Tipo::Nombre);
}

QString DialogoArchivos::carpeta(QWidget* parent, const QString& titulo, const QString& inicial)
{
    QFileDialog d(parent, titulo, inicial);
    prepara(d, Tipo::Carpeta);
    return muestra(d);
}

bool confirmaReemplazo(Prompter& prompter, const QString& ruta, const QString& titulo)
{
    if (!QFileInfo::exists(ruta))
        return true;
    return prompter.consulta(QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(ruta)),
                             titulo, Prompter::Icono::Exclamacion, false);
}

void preparaListasDeArchivos(QCoreApplication& app)
{
    // A desktop's own chooser (GTK's, a portal's) lists folders without the
    // namer above and reads what it lists; Qt's own dialog is the one that
    // gets it. Every dialog made from now on is Qt's, Qt's static ones too.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    static QPointer<QObject> hecho;
    if (!hecho) {
        hecho = new PreparaListas(&app);
        app.installEventFilter(hecho);
    }
}

QString SelectorGuionado::siguiente(Tipo tipo, const QString& titulo, const QString& inicial,
                                    const QString& filtros)
{
    llamadas_.push_back({tipo, titulo, inicial, filtros});
    if (respuestas_.empty())
        return {};
    QString r = respuestas_.front();
    respuestas_.pop_front();
    return r;
}

QString SelectorGuionado::abrir(QWidget*, const QString& titulo, const QString& inicial,
                                const QString& filtros)
{
    return siguiente(Tipo::Abrir, titulo, inicial, filtros);
}

QString SelectorGuionado::nombreNuevo(QWidget*, const QString& titulo, const QString& propuesto,
                                      const QString& filtros)
{
    return siguiente(Tipo::Nombre, titulo, propuesto, filtros);
}

QString SelectorGuionado::carpeta(QWidget*, const QString& titulo, const QString& inicial)
{
    return siguiente(Tipo::Carpeta, titulo, inicial, {});
}

namespace {
SelectorArchivos* actual = nullptr;
} // namespace

SelectorArchivos& selectorArchivos()
{
    static DialogoArchivos dialogos;
    return actual ? *actual : dialogos;
}

void setSelectorArchivos(SelectorArchivos* selector)
{
    actual = selector;
}

} // namespace vel::ui
