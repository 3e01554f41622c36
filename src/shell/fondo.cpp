/*
 * Picks and locates the background picture by screen size, draws the program's emblem, and paints
 * the MDI work area over that picture. nombreFondo chooses between two file names at a 1024 by 768
 * threshold, rutaFondo joins that name to the resources folder, and AreaMdi::setFondo loads the
 * resulting path. AreaMdi keeps the loaded picture and a copy scaled to the current viewport;
 * setFondo and resizeEvent drop the copy so that paintEvent rebuilds it on the next paint.
 */
#include "shell/fondo.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

namespace vel::shell {

QString nombreFondo(const QSize& pantalla)
{
    // Both sides must reach the threshold: 1280 by 720 fails on height and gets the small picture,
    // while exactly 1024 by 768 gets the large one.
    if (pantalla.width() >= 1024 && pantalla.height() >= 768)
        return QStringLiteral("ORBELIA1024.jpg");
    return QStringLiteral("ORBELIA800.jpg");
}

QString rutaFondo(const QString& rutaRecursos, const QSize& pantalla)
{
    const QString ruta = QDir(rutaRecursos).filePath(nombreFondo(pantalla));
    return QFileInfo(ruta).isFile() ? ruta : QString();
}

void dibujaEmblema(QPainter& p, const QRectF& marco)
{
    // The emblem is laid out in a 100-unit square centred in marco on its shorter side: a 200 by
    // 100 marco gives a 100-pixel square from x 50 to 150, u is 1, and at(50, 4) lands at (100,
    // 4).
    const qreal lado = qMin(marco.width(), marco.height());
    const QRectF r(marco.center().x() - lado / 2, marco.center().y() - lado / 2, lado, lado);
    const qreal u = lado / 100.0;
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * u, r.top() + y * u); };

    // save and restore hand the caller back its pen, brush and render hints unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath escudo;
    escudo.moveTo(at(50, 4));
    escudo.cubicTo(at(66, 12), at(80, 14), at(92, 14));
    escudo.cubicTo(at(92, 52), at(80, 80), at(50, 96));
    escudo.cubicTo(at(20, 80), at(8, 52), at(8, 14));
    escudo.cubicTo(at(20, 14), at(34, 12), at(50, 4));
    escudo.closeSubpath();

    QLinearGradient relleno(at(50, 4), at(50, 96));
    relleno.setColorAt(0, QColor(38, 110, 150));
    relleno.setColorAt(1, QColor(20, 70, 105));
    // The outline width scales with u, so the emblem keeps its proportions at any size.
    p.setPen(QPen(QColor(235, 242, 246), 3 * u));
    p.setBrush(relleno);
    p.drawPath(escudo);

    // The cross of care, in a lighter tone.
    p.setPen(Qt::NoPen);
    // The low alpha lets the shield's gradient show through the cross.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(at(42, 22), at(58, 78)), 3 * u, 3 * u);
    p.drawRoundedRect(QRectF(at(22, 42), at(78, 58)), 3 * u, 3 * u);

    // The pulse line across it.
    QPainterPath pulso;
    pulso.moveTo(at(16, 52));
    pulso.lineTo(at(36, 52));
    pulso.lineTo(at(43, 36));
    pulso.lineTo(at(52, 68));
    pulso.lineTo(at(59, 44));
    pulso.lineTo(at(64, 52));
    pulso.lineTo(at(84, 52));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pulso);
    p.restore();
}

QPixmap emblema(int lado)
{
    QPixmap pm(lado, lado);
    // The transparent fill keeps the corners outside the shield see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    dibujaEmblema(p, QRectF(0, 0, lado, lado));
    return pm;
}

AreaMdi::AreaMdi(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("areaMDI"));
    setBackground(QColor(214, 224, 232));
}

bool AreaMdi::setFondo(const QString& ruta)
{
    // An empty path clears the picture and an unreadable one leaves a null pixmap, so the return
    // value says whether a picture is now set.
    fondo_ = ruta.isEmpty() ? QPixmap() : QPixmap(ruta);
    escalado_ = QPixmap();
    viewport()->update();
    return !fondo_.isNull();
}

void AreaMdi::resizeEvent(QResizeEvent* e)
{
    // The cached copy was scaled for the old size; the next paint scales afresh.
    escalado_ = QPixmap();
    QMdiArea::resizeEvent(e);
}

void AreaMdi::paintEvent(QPaintEvent* e)
{
    if (fondo_.isNull()) {
        QMdiArea::paintEvent(e);
        return;
    }
    const QSize area = viewport()->size();
    if (escalado_.isNull())
        escalado_ = fondo_.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter p(viewport());
    // The overflow is centred with negative offsets: a 1000 by 500 picture in an 800 by 600
    // viewport scales to 1200 by 600, so the origin is (-200, 0) and 200 pixels are cropped from
    // each side.
    const QPoint origen((area.width() - escalado_.width()) / 2, (area.height() - escalado_.height()) / 2);
    p.drawPixmap(origen, escalado_);
}

} // namespace vel::shell
