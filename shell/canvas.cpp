#include "canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// Writes rgb to pixels [x0, x1) x [y0, y1) of an image, for a width of block to
// 2 * block pixels: each row takes two stores of `block` pixels, overlapping for the
// widths between, and rows repeat for a height of 2 to 4. No loop, whose end the branch
// predictor would miss as the sizes of cells alternate.
template <int block>
void paintcell(std::uint32_t* pixels, qsizetype stride, int x0, int y0, int x1, int y1,
               std::uint32_t rgb) {
    std::array<std::uint32_t, block> run;
    run.fill(rgb);
    const auto row = [&](int y) {
        std::uint32_t* line = pixels + y * stride;
        std::memcpy(line + x0, run.data(), sizeof run);
        std::memcpy(line + x1 - block, run.data(), sizeof run);
    };
    if (y1 - y0 >= 2 && y1 - y0 <= 4) {
        row(y0), row(y0 + 1), row(y1 - 2), row(y1 - 1);
    } else {
        for (int y = y0; y < y1; ++y) row(y);
    }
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
    paintedwidth = pixelwidth, paintedheight = pixelheight;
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

    paint(x0, y0, x1, y1, torgb32(colour));
    markdirty(x0, y0, x1, y1);
    if (++fillssincecheck >= fillsperclockcheck) presentifdue();
}

inline void Canvas::paint(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    // The cells of maps up to 4K span 2 to 16 pixels across.
    const int width = x1 - x0;
    if (width >= 2 && width <= 4) return paintcell<2>(pixels, stride, x0, y0, x1, y1, rgb);
    if (width >= 4 && width <= 8) return paintcell<4>(pixels, stride, x0, y0, x1, y1, rgb);
    if (width >= 8 && width <= 16) return paintcell<8>(pixels, stride, x0, y0, x1, y1, rgb);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* line = pixels + y * stride;
        std::fill(line + x0, line + x1, rgb);
    }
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

    // The picture keeps its size on the screen, so its pixels follow the pixel ratio.
    const double scale = backing.isNull() ? 1 : ratio / backing.devicePixelRatio();
    paintedwidth = std::min(ceiling(paintedwidth * scale), wanted.width());
    paintedheight = std::min(ceiling(paintedheight * scale), wanted.height());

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

// A new palette (the desktop's scheme changed) shows at once wherever no picture is; a
// picture stays as it was painted.
void Canvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange) return;
    const std::uint32_t rgb = background().rgb();
    paint(paintedwidth, 0, pixelwidth, paintedheight, rgb);  // right of the picture
    paint(0, paintedheight, pixelwidth, pixelheight, rgb);   // below it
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
