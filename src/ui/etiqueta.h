#pragma once

#include <QLabel>

namespace vel::ui {

// A one-line description label whose size does not follow its text: the
// window around it holds still whatever it shows. Text that does not fit is
// drawn cut with "…", and the whole text shows as its tooltip.
class EtiquetaRecortada : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaRecortada(QWidget* parent = nullptr);

    // The width it asks for, in average characters of its font.
    void setLetras(int letras);
    int letras() const { return letras_; }

    // The text as drawn, cut to the room there is.
    QString textoVisible() const;
    bool recortada() const { return textoVisible() != text(); }
    // The tooltip it shows: the whole text when it is cut, else its own tooltip.
    QString ayuda() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    QRect areaTexto() const;

    int letras_ = 30;
};

} // namespace vel::ui
