#include "canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "twips.h"

namespace shell {

namespace {

// At most one present per display frame while a run paints.
constexpr auto frame = std::chrono::milliseconds(16);
// Fills between looks at the clock: reading it on every fill would cost more than the fill.
constexpr unsigned fillsperclockcheck = 512;

int ceiling(double v) {
    const int whole = static_cast<int>(v);
    return whole < v ? whole + 1 : whole;
}

std::uint32_t torgb32(cloud::Colour colour) {
    return 0xFF000000u | static_cast<std::uint32_t>(cloud::red(colour)) << 16 |
           static_cast<std::uint32_t>(cloud::green(colour)) << 8 |
           static_cast<std::uint32_t>(cloud::blue(colour));
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    // paintEvent covers every pixel from the image, and a resize keeps what was drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
}

void Canvas::setsize(float width, float height) {
    resize(topixels(std::max(width, 0.0f)), topixels(std::max(height, 0.0f)));
}

QPointF Canvas::offset() const {
    return {totwips(x()), totwips(y())};
}

void Canvas::clear() {
    fitimage();  // the screen may have changed its pixel ratio since the last run
    backing.fill(background());
    markdirty(0, 0, pixelwidth, pixelheight);
    fillssincecheck = 0;
    lastpresent = std::chrono::steady_clock::now();
}

void Canvas::fill(float left, float top, float width, float height, cloud::Colour colour) {
    // Every device pixel the rectangle touches, edge and inside alike, so neighbouring
    // cells leave no gap; a shared edge pixel goes to the cell painted later.
    const int x0 = std::min(static_cast<int>(left * pixelspertwip), pixelwidth);
    const int y0 = std::min(static_cast<int>(top * pixelspertwip), pixelheight);
    const int x1 =
        std::min(ceiling((static_cast<double>(left) + width) * pixelspertwip), pixelwidth);
    const int y1 =
        std::min(ceiling((static_cast<double>(top) + height) * pixelspertwip), pixelheight);
    if (x0 >= x1 || y0 >= y1) return;

    const std::uint32_t rgb = torgb32(colour);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* line = pixels + y * stride;
        std::fill(line + x0, line + x1, rgb);
    }
    markdirty(x0, y0, x1, y1);
    if (++fillssincecheck >= fillsperclockcheck) presentifdue();
}

inline void Canvas::markdirty(int x0, int y0, int x1, int y1) {
    if (dirtyx0 >= dirtyx1) {
        dirtyx0 = x0, dirtyy0 = y0, dirtyx1 = x1, dirtyy1 = y1;
        return;
    }
    dirtyx0 = std::min(dirtyx0, x0);
    dirtyy0 = std::min(dirtyy0, y0);
    dirtyx1 = std::max(dirtyx1, x1);
    dirtyy1 = std::max(dirtyy1, y1);
}

void Canvas::presentifdue() {
    fillssincecheck = 0;
    if (std::chrono::steady_clock::now() - lastpresent >= frame) present();
}

void Canvas::present() {
    lastpresent = std::chrono::steady_clock::now();
    if (dirtyx0 >= dirtyx1) return;
    const double ratio = backing.devicePixelRatio();
    const QRect dirty(QPoint(static_cast<int>(dirtyx0 / ratio), static_cast<int>(dirtyy0 / ratio)),
                      QPoint(ceiling(dirtyx1 / ratio) - 1, ceiling(dirtyy1 / ratio) - 1));
    dirtyx0 = dirtyx1 = dirtyy0 = dirtyy1 = 0;
    // repaint, not update: the picture must reach the screen while the run goes on,
    // and update would wait for the event loop.
    if (isVisible()) repaint(dirty);
}

void Canvas::fitimage() {
    const qreal ratio = devicePixelRatioF();
    const QSize wanted(ceiling(QWidget::width() * ratio), ceiling(QWidget::height() * ratio));
    if (backing.size() == wanted && backing.devicePixelRatio() == ratio) return;

    QImage next(wanted, QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio);
    next.fill(background());
    if (!backing.isNull() && !next.isNull()) {
        QPainter painter(&next);
        painter.drawImage(QPointF(0, 0), backing);  // keep what was drawn
    }
    backing = std::move(next);
    pixels = backing.isNull() ? nullptr : reinterpret_cast<std::uint32_t*>(backing.bits());
    stride = backing.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
    pixelwidth = backing.width();
    pixelheight = backing.height();
    pixelspertwip = ratio / twipsperpixel;
    dirtyx0 = dirtyx1 = dirtyy0 = dirtyy1 = 0;
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), backing);  // clipped to the region being painted
}

void Canvas::resizeEvent(QResizeEvent*) {
    fitimage();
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
