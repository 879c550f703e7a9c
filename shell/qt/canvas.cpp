#include "canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "shell/accessibletext.h"

namespace shell {

namespace {

PixelBuffer pixelsof(QImage& image) {
    if (image.isNull()) return {};
    return {reinterpret_cast<Rgb32*>(image.bits()),
            image.bytesPerLine() / static_cast<qsizetype>(sizeof(Rgb32)), image.width(),
            image.height()};
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    // paintEvent covers every pixel from the image, and a resize keeps what was drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAccessibleName(QString::fromUtf16(accessibletext::mapname));
    setAccessibleDescription(QString::fromUtf16(accessibletext::mapdescription));
}

void Canvas::setsize(float width, float height) {
    resize(topixels(width), topixels(height));
}

QPointF Canvas::offset() const {
    return {totwips(x()), totwips(y())};
}

void Canvas::clear() {
    fitimage();  // the screen may have changed its pixel ratio since the last run
    drawing.clear(background().rgb());
}

void Canvas::present() {
    const PixelRect dirty = drawing.takedirty();
    if (dirty.empty()) return;
    const double ratio = backing.devicePixelRatio();
    const QRect area(QPoint(static_cast<int>(dirty.x0 / ratio), static_cast<int>(dirty.y0 / ratio)),
                     QPoint(static_cast<int>(std::ceil(dirty.x1 / ratio)) - 1,
                            static_cast<int>(std::ceil(dirty.y1 / ratio)) - 1));
    // repaint, not update: the picture must reach the screen while the run goes on,
    // and update would wait for the event loop.
    if (isVisible()) repaint(area);
}

void Canvas::fitimage() {
    const qreal ratio = devicePixelRatioF();
    const QSize wanted(static_cast<int>(std::ceil(QWidget::width() * ratio)),
                       static_cast<int>(std::ceil(QWidget::height() * ratio)));
    if (backing.size() == wanted && backing.devicePixelRatio() == ratio) return;

    QImage next(wanted, QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio);
    next.fill(background());
    carryover(pixelsof(backing), pixelsof(next));  // keep what was drawn
    backing = std::move(next);
    drawing.attach(pixelsof(backing), pixelspertwip(standarddpi * ratio));
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), backing);  // clipped to the region being painted
}

void Canvas::resizeEvent(QResizeEvent*) {
    fitimage();
}

// A new palette (the desktop's scheme changed) shows at once wherever no picture is; a
// picture stays as it was painted.
void Canvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange) return;
    drawing.paintbackground(background().rgb());
    drawing.takedirty();
    update();
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    // A double click's second press arrives here too, so it counts as a click of its own.
    if (event->button() == Qt::LeftButton) pressed = true;
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed) return;
    pressed = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace shell
