#include "canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

#include "shell/core/accessibletext.h"

namespace shell {

Canvas::Canvas(QWidget* parent, core::Program& program) : QWidget(parent), program(program) {
    // paintEvent covers every pixel from the image, and a resize keeps what was drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAccessibleName(QString::fromUtf16(core::accessibletext::mapname));
    setAccessibleDescription(QString::fromUtf16(core::accessibletext::mapdescription));
    program.map().setbackground(background().rgb());
}

void Canvas::setsize(float width, float height) {
    resize(core::topixels(width), core::topixels(height));
    fitimage();  // a hidden widget hears of its resize only when it shows
}

QPointF Canvas::offset() const {
    return {core::totwips(x()), core::totwips(y())};
}

void Canvas::fitimage() {
    ratio = devicePixelRatioF();
    const int width = static_cast<int>(std::ceil(QWidget::width() * ratio));
    const int height = static_cast<int>(std::ceil(QWidget::height() * ratio));
    program.mapresized({core::totwips(QWidget::width()), core::totwips(QWidget::height())}, width,
                       height, core::pixelspertwip(core::standarddpi * ratio));
}

QImage Canvas::image() const {
    const core::PixelBuffer& pixels = program.map().image();
    if (pixels.pixels == nullptr) return {};
    QImage view(reinterpret_cast<const uchar*>(pixels.pixels), pixels.width, pixels.height,
                pixels.stride * static_cast<qsizetype>(sizeof(core::Rgb32)), QImage::Format_RGB32);
    view.setDevicePixelRatio(ratio);
    return view;
}

void Canvas::present(const core::PixelRegion& pixels) {
    // The bands come top to bottom, so each joins the region below what it holds: Qt's
    // cheap case of adding a rectangle.
    QRegion area;
    for (const core::PixelRect& band : pixels.rects) {
        area += QRect(QPoint(static_cast<int>(band.x0 / ratio), static_cast<int>(band.y0 / ratio)),
                      QPoint(static_cast<int>(std::ceil(band.x1 / ratio)) - 1,
                             static_cast<int>(std::ceil(band.y1 / ratio)) - 1));
    }
    // repaint, not update: the picture must reach the screen while the run goes on,
    // and update would wait for the event loop.
    if (isVisible()) repaint(area);
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image());  // clipped to the region being painted
}

void Canvas::resizeEvent(QResizeEvent*) {
    fitimage();
}

// A new palette (the desktop's scheme changed) shows at once wherever no picture is; a
// picture stays as it was painted.
void Canvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) program.colourschanged(background().rgb());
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
