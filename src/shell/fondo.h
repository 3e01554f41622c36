#pragma once

#include <QMdiArea>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

namespace vel::shell {

// The background picture for a screen of that size in pixels: the large one
// from 1024 by 768 up, the small one below.
QString nombreFondo(const QSize& pantalla);
// Its full path under RECURSOS, or "" when that one file is missing (the
// other picture is never taken in its place).
QString rutaFondo(const QString& rutaRecursos, const QSize& pantalla);

// The program's emblem: a shield with a pulse line, drawn to fit `marco`.
void dibujaEmblema(QPainter& p, const QRectF& marco);
QPixmap emblema(int lado);

// The main window's work area: holds the child windows over the background
// picture, which is scaled to cover the area without distortion.
class AreaMdi : public QMdiArea {
    Q_OBJECT
public:
    explicit AreaMdi(QWidget* parent = nullptr);

    // Loads the picture; an empty or unreadable path leaves the area plain.
    bool setFondo(const QString& ruta);
    bool tieneFondo() const { return !fondo_.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPixmap fondo_;
    QPixmap escalado_;
};

} // namespace vel::shell
