#include "canvas.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

#include "shell/core/accessibletext.h"

#ifdef NEBULAE_X11SCREEN
#include "x11screen.h"
#else
namespace shell {
// Where the program is built without X: Qt paints the map.
class X11Screen {
  public:
    static std::unique_ptr<X11Screen> open(QWidget&) { return nullptr; }
    void put(const core::PixelBuffer&, const core::PixelRegion&) {}
    void fill(core::Rgb32, int, int) {}
};
}  // namespace shell
#endif

namespace shell {

Canvas::Canvas(QWidget* parent, core::Program& program) : QWidget(parent), program(program) {
    // paintEvent covers every pixel from the image, and a resize keeps what was drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    // The window takes the mouse and the core judges each click (see Form1).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    // The window's one focus stop, so that a screen reader meets the picture as the window
    // opens and each time it comes back: Qt gives the first focus stop the focus at every
    // activation. Keys do nothing here; the accessible action paints.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QString::fromUtf16(core::accessibletext::mapname));
    setAccessibleDescription(QString::fromUtf16(core::accessibletext::mapdescription));
#ifdef NEBULAE_X11SCREEN
    // On X the map is a window of its own that the program paints itself (see X11Screen),
    // once it shows and is found to take the core's pixels as they are.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
#endif
}

Canvas::~Canvas() = default;

void Canvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!testAttribute(Qt::WA_PaintOnScreen) || x11 != nullptr) return;
    x11 = X11Screen::open(*this);
    if (x11 == nullptr) setAttribute(Qt::WA_PaintOnScreen, false);  // Qt paints it after all
}

QPaintEngine* Canvas::paintEngine() const {
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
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
    if (!isVisible()) return;
    qint64 count = 0;
    for (const core::PixelRect& band : pixels.rects)
        count += qint64{band.x1 - band.x0} * (band.y1 - band.y0);
    if (x11 != nullptr) {
        x11->put(program.image(), pixels);
        emit presented(count);
        return;
    }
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
    repaint(area);
    emit presented(count);
}

bool Canvas::presentcleared(core::Rgb32 colour, const core::PixelRegion& pixels) {
    if (x11 == nullptr) return false;
    const core::PixelBuffer& image = program.image();
    if (isVisible()) x11->fill(colour, image.width, image.height);
    present(pixels);
    return true;
}

void Canvas::paintEvent(QPaintEvent* event) {
    if (x11 != nullptr) {
        // Exposed again: the region's device pixels, partly covered ones included.
        const qreal scale = ratio();
        core::PixelRegion pixels;
        for (const QRect& rect : event->region()) {
            pixels.rects.push_back({static_cast<int>(rect.left() * scale),
                                    static_cast<int>(rect.top() * scale),
                                    static_cast<int>(std::ceil((rect.right() + 1) * scale)),
                                    static_cast<int>(std::ceil((rect.bottom() + 1) * scale))});
        }
        x11->put(program.image(), pixels);
        return;
    }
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
