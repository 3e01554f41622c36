#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QStatusBar;
class QComboBox;
class QLabel;
class QSpinBox;

namespace vel::db {
class ProgramState;
}

namespace vel::ui {
class Prompter;
class MessageBoxPrompter;
}

namespace vel::report {

class Documento;

// The pages of a document one under another, painted as they come into view.
class HojasVista : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HojasVista(std::shared_ptr<const Documento> documento, QWidget* parent = nullptr);

    // Screen pixels per tenth of a point at zoom 1 come from the screen's dpi.
    qreal zoom() const { return zoom_; }
    void setZoom(qreal zoom);
    // A fit that follows the window's size: the page's width, or the whole page.
    enum class Ajuste { Ninguno, Ancho, Pagina };
    void setAjuste(Ajuste ajuste);
    Ajuste ajuste() const { return ajuste_; }
    qreal zoomAjusteAncho() const;
    qreal zoomPaginaCompleta() const;

    int paginaActual() const;
    void irAPagina(int indice);

Q_SIGNALS:
    void paginaCambiada(int indice);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    qreal escala() const; // pixels per tenth of a point
    QSize tamanoHoja() const;
    int paso() const { return tamanoHoja().height() + kSeparacion; }
    void actualizaBarras();
    const QImage& imagen(int indice);

    static constexpr int kSeparacion = 16;
    std::shared_ptr<const Documento> doc_;
    qreal zoom_ = 1;
    Ajuste ajuste_ = Ajuste::Ninguno;
    int ultimaPagina_ = -1;
    QHash<int, QImage> cache_;
    QList<int> usadas_;
};

// The preview window of a report: modeless, with print, zoom, page moves and
// "Exportar a PDF" (through the program's file chooser). Keys: PgUp/PgDn move
// a page, Ctrl+Home/Ctrl+End to the ends, Ctrl++ and Ctrl+- zoom, Ctrl+P
// prints, Esc closes. Printing and exporting show the hourglass and their
// progress (in the program's status panel, given `estado`, and the window's
// own status bar) and can be cancelled. Closing the window gives its pages'
// memory back.
class VistaPrevia : public QMainWindow {
    Q_OBJECT
public:
    explicit VistaPrevia(std::shared_ptr<const Documento> documento, QWidget* parent = nullptr,
                         ui::Prompter* prompter = nullptr, db::ProgramState* estado = nullptr);
    ~VistaPrevia() override;

    const Documento& documento() const { return *doc_; }
    HojasVista* hojas() const { return hojas_; }
    int paginaActual() const { return hojas_->paginaActual(); }
    void irAPagina(int indice) { hojas_->irAPagina(indice); }

    // Writes the PDF to `ruta`; a failure is shown and leaves any old file as
    // it was, as does cancelling (which shows nothing but a status line).
    bool exportaPdf(const QString& ruta);

private:
    void construyeBarra();
    void alCambiarPagina(int indice);
    void alElegirZoom(int indice);
    void cambiaZoom(int pasos);
    void exportar();
    void imprimir();
    QString nombreSugerido() const;
    db::ProgramState& estado();
    template <class Obra> bool trabaja(const QString& texto, const QString& cancelado, Obra obra);

    std::shared_ptr<const Documento> doc_;
    HojasVista* hojas_;
    std::unique_ptr<ui::MessageBoxPrompter> propio_;
    ui::Prompter* prompter_;
    QPointer<db::ProgramState> estado_;
    std::unique_ptr<db::ProgramState> propioEstado_;
    QSpinBox* spnPagina_ = nullptr;
    QLabel* lblPaginas_ = nullptr;
    QComboBox* cboZoom_ = nullptr;
};

// The default preview opener: a new VistaPrevia, deleted when closed, owned
// by `padre` as a dialog is: the window system keeps it above that window.
VistaPrevia* abreVistaPrevia(std::shared_ptr<const Documento> documento, QWidget* padre,
                             db::ProgramState* estado = nullptr);

// Hands memory the allocator kept after a large document was freed back to
// the system (glibc keeps freed small blocks for reuse).
void devuelveMemoria();

} // namespace vel::report
