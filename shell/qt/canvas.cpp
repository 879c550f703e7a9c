#include "canvas.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

#include "shell/core/accessibletext.h"

namespace shell {

Canvas::Canvas(QWidget* parent, core::Program& program) : QWidget(parent), program(program) {
    // paintEvent covers every pixel from the image, and a resize keeps what was drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    // The window judges clicks against the map's place when each came (see Form1).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAccessibleName(QString::fromUtf16(core::accessibletext::mapname));
    setAccessibleDescription(QString::fromUtf16(core::accessibletext::mapdescription));
}

QImage Canvas::image() const {
    const core::PixelBuffer& pixels = program.image();
    if (pixels.pixels == nullptr) return {};
    QImage view(reinterpret_cast<const uchar*>(pixels.pixels), pixels.width, pixels.height,
                pixels.stride * static_cast<qsizetype>(sizeof(core::Rgb32)), QImage::Format_RGB32);
    view.setDevicePixelRatio(ratio());
    return view;
}

void Canvas::present(const core::PixelRegion& pixels) {
    const qreal scale = ratio();
    // The bands come top to bottom, so each joins the region below what it holds: Qt's
    // cheap case of adding a rectangle.
    QRegion area;
    for (const core::PixelRect& band : pixels.rects) {
        area += QRect(QPoint(static_cast<int>(band.x0 / scale), static_cast<int>(band.y0 / scale)),
                      QPoint(static_cast<int>(std::ceil(band.x1 / scale)) - 1,
                             static_cast<int>(std::ceil(band.y1 / scale)) - 1));
    }
    // repaint, not update: the picture must reach the screen while the run goes on,
    // and update would wait for the event loop.
    if (isVisible()) repaint(area);
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image());  // clipped to the region being painted
}

// A new palette (the desktop's scheme changed) shows at once wherever no picture is; a
// picture stays as it was painted.
void Canvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) emit backgroundchanged();
}

}  // namespace shell
