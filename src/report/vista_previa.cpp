/*
 * Shows a rendered Documento in a preview window and lets the clerk print it or export it to PDF.
 * HojasVista stacks the pages vertically in a scroll area, renders each one at the current zoom
 * only when it is painted, and keeps the rendered images under a byte budget. VistaPrevia wraps it
 * with a toolbar for paging, zoom, printing and export. HojasVista reports the page in view
 * through paginaCambiada, and the window copies it into its spin box without sending it back.
 * Printing and export first check the output file against the program's protected files, then run
 * as long work whose progress and cancellation show in the window's status bar.
 */
#include "report/vista_previa.h"

#include "db/program_state.h"
#include "files/protegidos.h"
#include "report/documento.h"
#include "report/reporte.h"
#include "report/salida_impresion.h"
#include "ui/barra.h"
#include "ui/prompter.h"
#include "ui/selector_archivos.h"
#include "ui/trabajo.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace vel::report {

namespace {

// Rendered pages kept for scrolling back: a budget in bytes, since a page
// at fit-width on a large screen takes tens of megabytes; the newest two
// always stay so that two pages in view never evict each other.
constexpr qsizetype kBytesEnMemoria = 160 * 1024 * 1024;
// Eviction stops once fewer than this many pages are listed in usadas_, so the page being added
// and the newest one before it always stay in the cache.
constexpr int kPaginasMinimas = 2;
// These are the fixed zoom steps, used both as the combo items from index 2 onward and by
// cambiaZoom; a zoom of 1.0 maps 720 page units to one logical inch of screen.
const QList<qreal> kNiveles = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

} // namespace

// --- Pages -------------------------------------------------------------------

HojasVista::HojasVista(std::shared_ptr<const Documento> documento, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(std::move(documento))
{
    setObjectName(QStringLiteral("hojas"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // A scroll bar that came and went would change the width a fit is made for.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

qreal HojasVista::escala() const
{
    // Gives screen pixels per page unit. For example, zoom 1.0 at 96 dpi gives 96/720 ≈ 0.133, so
    // a page 6120 units wide is drawn 816 pixels wide.
    return zoom_ * logicalDpiX() / 720.0;
}

QSize HojasVista::tamanoHoja() const
{
    // The size is rounded up so the sheet and its shadow cover every pixel of the rendered image.
    const QSizeF t = doc_->tamanoPagina() * escala();
    return {qCeil(t.width()), qCeil(t.height())};
}

qreal HojasVista::zoomAjusteAncho() const
{
    // This is the zoom at which the page width fills the viewport less a margin on each side. The
    // floor of 0.1 keeps a tiny or collapsed viewport from giving a zero or negative zoom.
    const qreal disponible = viewport()->width() - 2 * kSeparacion;
    return std::max<qreal>(0.1, disponible / (doc_->tamanoPagina().width() * logicalDpiX() / 720.0));
}

qreal HojasVista::zoomPaginaCompleta() const
{
    const qreal alto = viewport()->height() - 2 * kSeparacion;
    // The smaller of the width fit and the height fit is used, so the whole page shows. The height
    // fit is measured with the vertical dpi.
    return std::min(zoomAjusteAncho(), std::max<qreal>(0.1, alto / (doc_->tamanoPagina().height() * logicalDpiY() / 720.0)));
}

void HojasVista::setZoom(qreal zoom)
{
    // Changes smaller than 1e-4 are ignored, so a resize that refits to the same zoom keeps the
    // cached pages.
    zoom = std::clamp<qreal>(zoom, 0.1, 5.0);
    if (std::abs(zoom - zoom_) < 1e-4)
        return;
    // The current page is read before the zoom changes because paso() changes with it; the cache
    // is emptied because its images were drawn at the old scale.
    const int pagina = paginaActual();
    zoom_ = zoom;
    cache_.clear();
    usadas_.clear();
    actualizaBarras();
    irAPagina(pagina);
    viewport()->update();
}

void HojasVista::setAjuste(Ajuste ajuste)
{
    // Ninguno leaves the zoom as it is; the caller sets the zoom itself afterward.
    ajuste_ = ajuste;
    if (ajuste_ == Ajuste::Ancho)
        setZoom(zoomAjusteAncho());
    else if (ajuste_ == Ajuste::Pagina)
        setZoom(zoomPaginaCompleta());
}

void HojasVista::actualizaBarras()
{
    const QSize hoja = tamanoHoja();
    // The scroll range is the height of all pages plus one trailing separation; the range is zero
    // when everything fits in the viewport.
    const int alto = doc_->paginas() * paso() + kSeparacion;
    verticalScrollBar()->setRange(0, std::max(0, alto - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    const int sobra = hoja.width() + 2 * kSeparacion - viewport()->width();
    // An overflow of 2 pixels or less is ignored, so rounding at fit-width never brings up a
    // horizontal scroll bar.
    horizontalScrollBar()->setRange(0, sobra > 2 ? sobra : 0);
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int HojasVista::paginaActual() const
{
    // At the end of the scroll the last page may not reach the top: it is the current one.
    const QScrollBar* barra = verticalScrollBar();
    if (barra->maximum() > 0 && barra->value() >= barra->maximum())
        return std::max(0, doc_->paginas() - 1);
    // The current page is the one whose band contains the point two separations below the top edge
    // of the view.
    const int y = verticalScrollBar()->value() + 2 * kSeparacion;
    return std::clamp(y / std::max(1, paso()), 0, std::max(0, doc_->paginas() - 1));
}

void HojasVista::irAPagina(int indice)
{
    // With zero pages the index clamps to 0.
    indice = std::clamp(indice, 0, std::max(0, doc_->paginas() - 1));
    verticalScrollBar()->setValue(indice * paso());
    // scrollContentsBy has usually already updated ultimaPagina_ and emitted the signal by now.
    // This check covers the case where setValue did not move the scroll bar, for example at its
    // maximum.
    if (indice != ultimaPagina_) {
        ultimaPagina_ = indice;
        Q_EMIT paginaCambiada(indice);
    }
}

const QImage& HojasVista::imagen(int indice)
{
    if (auto it = cache_.constFind(indice); it != cache_.constEnd())
        return *it;
    // The page is rendered at the device pixel ratio so it stays sharp on high-DPI screens, and it
    // is tagged with that ratio so drawImage paints it at its logical size.
    const qreal dpr = devicePixelRatioF();
    QImage img = doc_->imagenPagina(indice, escala() * dpr);
    img.setDevicePixelRatio(dpr);
    // Room is made before the page goes in: removing from the hash may move
    // its other entries, so no reference into it is held across a removal.
    qsizetype bytes = img.sizeInBytes();
    // The total counts the new image together with every cached one.
    for (const QImage& i : std::as_const(cache_))
        bytes += i.sizeInBytes();
    // Pages are evicted in the order they were rendered. A cache hit does not move a page within
    // usadas_.
    while (usadas_.size() >= kPaginasMinimas && bytes > kBytesEnMemoria) {
        bytes -= cache_.value(usadas_.first()).sizeInBytes();
        cache_.remove(usadas_.takeFirst());
    }
    usadas_.append(indice);
    // The returned reference stays valid only until the next call to imagen; paintEvent draws it
    // at once.
    return *cache_.insert(indice, std::move(img));
}

void HojasVista::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QSize hoja = tamanoHoja();
    // A sheet narrower than the viewport is centered; a wider one starts at the left margin and
    // shifts with the horizontal scroll.
    const int x = std::max(kSeparacion, (viewport()->width() - hoja.width()) / 2) - horizontalScrollBar()->value();
    const int arriba = verticalScrollBar()->value();
    // Painting starts at the first page whose band can be in view and stops at the first one that
    // starts below the viewport.
    const int primera = std::max(0, (arriba - kSeparacion) / paso());
    for (int i = primera; i < doc_->paginas(); ++i) {
        const int y = kSeparacion + i * paso() - arriba;
        if (y > viewport()->height())
            break;
        // The shadow is a translucent rectangle offset 3 pixels down and to the right, drawn under
        // the sheet.
        p.fillRect(QRect(x + 3, y + 3, hoja.width(), hoja.height()), QColor(0, 0, 0, 60));
        p.drawImage(QPoint(x, y), imagen(i));
    }
}

void HojasVista::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    actualizaBarras();
    // A resize refits the zoom when the fit is Ancho or Pagina.
    setAjuste(ajuste_);
}

// The offsets are ignored: paintEvent reads the scroll bar values directly, so the whole viewport
// is repainted.
void HojasVista::scrollContentsBy(int, int)
{
    viewport()->update();
    const int pagina = paginaActual();
    if (pagina != ultimaPagina_) {
        ultimaPagina_ = pagina;
        Q_EMIT paginaCambiada(pagina);
    }
}

// --- Window ------------------------------------------------------------------

VistaPrevia::VistaPrevia(std::shared_ptr<const Documento> documento, QWidget* parent, ui::Prompter* prompter,
                         db::ProgramState* estado)
    : QMainWindow(parent), doc_(std::move(documento)), hojas_(new HojasVista(doc_, this)), estado_(estado)
{
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(doc_->tituloVentana());
    // Without a prompter from the caller, the window owns a message-box prompter and keeps it for
    // the window's lifetime.
    if (!prompter) {
        propio_ = std::make_unique<ui::MessageBoxPrompter>(this);
        prompter = propio_.get();
    }
    prompter_ = prompter;
    setCentralWidget(hojas_);
    construyeBarra();
    connect(hojas_, &HojasVista::paginaCambiada, this, &VistaPrevia::alCambiarPagina);
    statusBar()->setSizeGripEnabled(true);

    QSize tamano(920, 780);
    // The default size is limited to 92% of the available area of the parent's screen, or of the
    // window's own screen.
    if (const QScreen* s = parent ? parent->screen() : screen())
        tamano = tamano.boundedTo(s->availableSize() * 0.92);
    resize(tamano);
    hojas_->setFocus();
}

VistaPrevia::~VistaPrevia()
{
    // The pages and their pictures go now, not with the child widgets after
    // this body, so that the memory they held can be handed back.
    delete hojas_;
    hojas_ = nullptr;
    doc_.reset();
    devuelveMemoria();
}

void VistaPrevia::construyeBarra()
{
    QToolBar* barra = addToolBar(QStringLiteral("Vista previa"));
    barra->setObjectName(QStringLiteral("tbrVistaPrevia"));
    barra->setMovable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // This helper adds one toolbar action and, when it has a shortcut, appends the shortcut to the
    // tooltip in the platform's notation.
    auto accion = [&](const QString& nombre, const QString& texto, QStyle::StandardPixmap icono,
                      const QKeySequence& tecla, auto fn) {
        QAction* a = barra->addAction(style()->standardIcon(icono), texto);
        a->setObjectName(nombre);
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            a->setToolTip(texto + QStringLiteral(" (") + tecla.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
        connect(a, &QAction::triggered, this, fn);
        return a;
    };

    QAction* imprime = accion(QStringLiteral("accImprimir"), QStringLiteral("Imprimir..."), QStyle::SP_FileIcon,
                              QKeySequence(QKeySequence::Print), [this] { imprimir(); });
    imprime->setIcon(ui::iconoBarra(14));
    accion(QStringLiteral("accExportarPdf"), QStringLiteral("Exportar a PDF"), QStyle::SP_DialogSaveButton,
           QKeySequence(Qt::CTRL | Qt::Key_E), [this] { exportar(); });
    barra->addSeparator();

    auto mueve = [&](const QString& nombre, const QString& texto, QStyle::StandardPixmap icono, const QKeySequence& tecla,
                     auto destino) {
        // Each move button computes its target from the current page; irAPagina clamps the result,
        // so "Página anterior" on the first page stays there.
        QAction* a = accion(nombre, texto, icono, tecla, [this, destino] { hojas_->irAPagina(destino(hojas_->paginaActual())); });
        barra->widgetForAction(a)->setProperty("soloIcono", true);
        return a;
    };
    // With zero pages this is -1, which irAPagina clamps to 0.
    const int ultima = doc_->paginas() - 1;
    mueve(QStringLiteral("accPrimera"), QStringLiteral("Primera página"), QStyle::SP_MediaSkipBackward,
          QKeySequence(Qt::CTRL | Qt::Key_Home), [](int) { return 0; });
    mueve(QStringLiteral("accAnterior"), QStringLiteral("Página anterior"), QStyle::SP_ArrowLeft,
          QKeySequence(Qt::Key_PageUp), [](int p) { return p - 1; });
    spnPagina_ = new QSpinBox(barra);
    spnPagina_->setObjectName(QStringLiteral("spnPagina"));
    spnPagina_->setRange(1, std::max(1, doc_->paginas()));
    // With keyboard tracking off, typing a page number jumps only once the edit is finished, not
    // at each digit.
    spnPagina_->setKeyboardTracking(false);
    spnPagina_->setToolTip(QStringLiteral("Página"));
    barra->addWidget(spnPagina_);
    lblPaginas_ = new QLabel(QStringLiteral(" de %1 ").arg(doc_->paginas()), barra);
    lblPaginas_->setObjectName(QStringLiteral("lblPaginas"));
    barra->addWidget(lblPaginas_);
    connect(spnPagina_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { hojas_->irAPagina(v - 1); });
    mueve(QStringLiteral("accSiguiente"), QStringLiteral("Página siguiente"), QStyle::SP_ArrowRight,
          QKeySequence(Qt::Key_PageDown), [](int p) { return p + 1; });
    mueve(QStringLiteral("accUltima"), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward,
          QKeySequence(Qt::CTRL | Qt::Key_End), [ultima](int) { return ultima; });
    // Buttons marked "soloIcono" by mueve show only their icons.
    for (QAction* a : barra->actions())
        if (QWidget* w = barra->widgetForAction(a); w && w->property("soloIcono").toBool())
            if (auto* b = qobject_cast<QToolButton*>(w))
                b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    barra->addSeparator();

    QAction* alejar = accion(QStringLiteral("accAlejar"), QStringLiteral("Alejar"), QStyle::SP_CustomBase,
                             QKeySequence(QKeySequence::ZoomOut), [this] { cambiaZoom(-1); });
    alejar->setIconText(QStringLiteral("\u2212"));
    cboZoom_ = new QComboBox(barra);
    cboZoom_->setObjectName(QStringLiteral("cboZoom"));
    cboZoom_->addItem(QStringLiteral("Ajustar al ancho"));
    cboZoom_->addItem(QStringLiteral("Página completa"));
    for (qreal n : kNiveles)
        cboZoom_->addItem(QStringLiteral("%1 %").arg(qRound(n * 100)), n);
    cboZoom_->setToolTip(QStringLiteral("Tamaño"));
    barra->addWidget(cboZoom_);
    connect(cboZoom_, qOverload<int>(&QComboBox::activated), this, &VistaPrevia::alElegirZoom);
    QAction* acercar = accion(QStringLiteral("accAcercar"), QStringLiteral("Acercar"), QStyle::SP_CustomBase,
                              QKeySequence(QKeySequence::ZoomIn), [this] { cambiaZoom(1); });
    acercar->setIconText(QStringLiteral("+"));
    barra->addSeparator();
    accion(QStringLiteral("accCerrar"), QStringLiteral("Cerrar"), QStyle::SP_DialogCloseButton, QKeySequence(Qt::Key_Escape),
           [this] { close(); });
    // The zoom buttons have no icon; they show the bold, enlarged "−" and "+" text instead.
    for (QAction* a : {alejar, acercar}) {
        a->setIcon(QIcon());
        if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a))) {
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setMinimumWidth(28);
            QFont f = b->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() * 1.3);
            b->setFont(f);
        }
    }

    // Listings read best across the page's width.
    cboZoom_->setCurrentIndex(0);
    hojas_->setAjuste(HojasVista::Ajuste::Ancho);
}

void VistaPrevia::alCambiarPagina(int indice)
{
    // The blocker keeps the spin box's valueChanged from calling irAPagina back in a loop.
    const QSignalBlocker b(spnPagina_);
    spnPagina_->setValue(indice + 1);
}

void VistaPrevia::alElegirZoom(int indice)
{
    // Items 0 and 1 are the fits; every later item carries its zoom value as item data.
    if (indice == 0) {
        hojas_->setAjuste(HojasVista::Ajuste::Ancho);
    } else if (indice == 1) {
        hojas_->setAjuste(HojasVista::Ajuste::Pagina);
    } else {
        hojas_->setAjuste(HojasVista::Ajuste::Ninguno);
        hojas_->setZoom(cboZoom_->itemData(indice).toReal());
    }
}

void VistaPrevia::cambiaZoom(int pasos)
{
    const qreal actual = hojas_->zoom();
    // The 1e-3 tolerance makes a zoom equal to a level move past it. For example, from a fit of
    // 0.83, stepping in gives 1.0 and stepping out gives 0.75; past either end the zoom stays at
    // 2.0 or 0.5.
    int destino = -1;
    if (pasos > 0) {
        for (int i = 0; i < kNiveles.size() && destino < 0; ++i)
            if (kNiveles[i] > actual + 1e-3)
                destino = i;
        if (destino < 0)
            destino = static_cast<int>(kNiveles.size()) - 1;
    } else {
        for (int i = static_cast<int>(kNiveles.size()) - 1; i >= 0 && destino < 0; --i)
            if (kNiveles[i] < actual - 1e-3)
                destino = i;
        if (destino < 0)
            destino = 0;
    }
    // The offset of 2 skips the two fit items in the combo.
    cboZoom_->setCurrentIndex(destino + 2);
    hojas_->setAjuste(HojasVista::Ajuste::Ninguno);
    hojas_->setZoom(kNiveles[destino]);
}

QString VistaPrevia::nombreSugerido() const
{
    QString nombre = doc_->tituloVentana();
    // Everything except word characters, spaces and hyphens is removed; with the Unicode option,
    // accented letters count as word characters. For example, "REPORTE DE MÉDICOS / 2004" becomes
    // "REPORTE DE MÉDICOS 2004".
    static const QRegularExpression fuera(QStringLiteral("[^\\w\\s-]"), QRegularExpression::UseUnicodePropertiesOption);
    nombre.remove(fuera);
    nombre = nombre.simplified();
    if (nombre.isEmpty())
        nombre = QStringLiteral("Reporte");
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(carpeta).filePath(nombre + QStringLiteral(".pdf"));
}

db::ProgramState& VistaPrevia::estado()
{
    // Without the program's state (none given, or gone since) the window
    // keeps one of its own: its own bar alone shows the work.
    if (!estado_ && !propioEstado_)
        propioEstado_ = std::make_unique<db::ProgramState>();
    return estado_ ? *estado_ : *propioEstado_;
}

template <class Obra>
bool VistaPrevia::trabaja(const QString& texto, const QString& cancelado, Obra obra)
{
    db::ProgramState& estado = this->estado();
    // The window's own status bar repeats the program's panel while the work runs.
    struct Eco {
        QMetaObject::Connection c;
        ~Eco() { QObject::disconnect(c); }
    } eco{connect(&estado, &db::ProgramState::mensajeCambiado, this,
                  [this](const QString& t) { statusBar()->showMessage(t); })};
    try {
        // Only a cancellation is caught here. Any other exception, such as a ReportError, leaves
        // trabaja to its caller after the guard and the echo end.
        ui::TrabajoLargo trabajo(estado, texto);
        obra(trabajo.avance());
    } catch (const ui::TrabajoCancelado&) {
        statusBar()->showMessage(cancelado, 8000);
        return false;
    }
    return true;
}

bool VistaPrevia::exportaPdf(const QString& ruta)
{
    try {
        // A ReportError from guardaPdf passes through trabaja and is shown by the catch below.
        if (!trabaja(QStringLiteral("Exportando el reporte a PDF......"),
                     QStringLiteral("Exportación cancelada; no se escribió el archivo."),
                     [&](const ui::Avance& avance) { guardaPdf(*doc_, ruta, avance); }))
            return false;
    } catch (const ReportError& e) {
        prompter_->error(e.message(), QStringLiteral("Exportar a PDF"));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Reporte exportado a %1").arg(QDir::toNativeSeparators(ruta)), 8000);
    return true;
}

void VistaPrevia::exportar()
{
    QString ruta = ui::selectorArchivos().nombreNuevo(this, QStringLiteral("Exportar a PDF"), nombreSugerido(),
                                                      QStringLiteral("Documento PDF (*.pdf)"));
    if (ruta.isEmpty())
        return;
    // The extension is added before the checks, so the protection check and the replace prompt
    // concern the file that will actually be written.
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".pdf");
    // Judged and asked here, about the file that will be written, not the name as typed.
    if (const QString motivo = files::motivoProtegido(db::protegidosDe(estado()), ruta); !motivo.isEmpty()) {
        prompter_->aviso(motivo, QStringLiteral("Exportar a PDF"), ui::Prompter::Icono::Critico);
        return;
    }
    if (!ui::confirmaReemplazo(*prompter_, ruta, QStringLiteral("Exportar a PDF")))
        return;
    exportaPdf(ruta);
}

void VistaPrevia::imprimir()
{
    // The printer takes the document's own page layout. Full-page mode makes printer coordinates
    // cover the whole sheet of paper.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setFullPage(true);
    impresora.setPageLayout(doc_->pageLayout());
    impresora.setDocName(doc_->tituloVentana());
    QPrintDialog dialogo(&impresora, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setMinMax(1, doc_->paginas());
    // This enables the "current page" choice, answered below from the page in view.
    dialogo.setOption(QAbstractPrintDialog::PrintCurrentPage);
    const files::Protegidos protegidos = db::protegidosDe(estado());
    // The file box is watched before the dialog shows. vigilada is passed on so that output to a
    // file is refused later if the file box could not be watched.
    const bool vigilada = guardaSalidaImpresion(dialogo, protegidos, *prompter_);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    if (!salidaImpresionPermitida(impresora, vigilada, protegidos, *prompter_, dialogo.windowTitle()))
        return;
    // The dialog's page numbers are 1-based; the document's indices are 0-based.
    int desde = 0, hasta = doc_->paginas() - 1;
    if (impresora.printRange() == QPrinter::PageRange) {
        desde = impresora.fromPage() - 1;
        hasta = impresora.toPage() - 1;
    } else if (impresora.printRange() == QPrinter::CurrentPage) {
        desde = hasta = hojas_->paginaActual();
    }
    trabaja(QStringLiteral("Imprimiendo el reporte......"), QStringLiteral("Impresión cancelada."),
            [&](const ui::Avance& avance) { doc_->imprime(impresora, desde, hasta, avance); });
}

VistaPrevia* abreVistaPrevia(std::shared_ptr<const Documento> documento, QWidget* padre, db::ProgramState* estado)
{
    // A null prompter makes the window create its own.
    auto* v = new VistaPrevia(std::move(documento), padre, nullptr, estado);
    v->setAttribute(Qt::WA_DeleteOnClose);
    // A window of the dialog kind is what the window system keeps above the
    // window it belongs to; a plain one falls behind a click on its owner.
    v->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint);
    v->show();
    v->raise();
    v->activateWindow();
    return v;
}

void devuelveMemoria()
{
    // This forwards to the ui layer's routine of the same name.
    ui::devuelveMemoria();
}

} // namespace vel::report
