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
    static std::unique_ptr<X11Screen> open() { return nullptr; }
    std::unique_ptr<core::ImageMemory> lend(int, int) { return nullptr; }
    template <typename Exposed>
    bool show(QWidget&, Exposed) {
        return false;
    }
    bool shown() const { return false; }
    void place(int, int, int, int) {}
    void put(const core::PixelBuffer&, const core::PixelRegion&) {}
    void fill(core::Rgb32, int, int) {}
};
}  // namespace shell
#endif

#ifdef NEBULAE_WAYLANDSCREEN
#include "waylandscreen.h"
#else
namespace shell {
// Where the program is built without Wayland's client library: Qt paints the map.
class WaylandScreen {
  public:
    static std::unique_ptr<WaylandScreen> open(QWidget&) { return nullptr; }
    void put(const core::PixelBuffer&, const core::PixelRegion&) {}
    void putcleared(const core::PixelBuffer&, core::Rgb32, const core::PixelRegion&) {}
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
    // On X the image is painted in memory the server shares from the first one on.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) x11 = X11Screen::open();
}

Canvas::~Canvas() = default;

bool Canvas::paintsitself() const {
    return onx11() || wayland != nullptr;
}

bool Canvas::onx11() const {
    return x11 != nullptr && x11->shown();
}

std::unique_ptr<core::ImageMemory> Canvas::lendimage(int width, int height) {
    placewindow();  // the new image's size, at the next look at the window
    return x11 != nullptr ? x11->lend(width, height) : nullptr;
}

// On X the map becomes a window of its own once the top-level window exists, if the program
// can paint that window's pixels itself. Qt then paints the face colour beneath it: a device
// pixel at the map's edge that the window leaves uncovered is the margin's.
void Canvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // On Wayland the map is a surface of its own that the program paints itself.
    if (wayland == nullptr) wayland = WaylandScreen::open(*this);
    if (x11 == nullptr || x11->shown() || nativeParentWidget() == nullptr) return;
    const bool own = x11->show(*nativeParentWidget(), [this](const core::PixelRegion& pixels) {
        x11->put(program.image(), pixels);
    });
    if (!own) return;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    placewindow();
}

void Canvas::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placewindow();
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placewindow();
}

// The map's X window, in its parent, the top-level window: exactly the image's device
// pixels, its corner at the device pixel nearest the map's, whatever Qt's own rounding of
// the widget's geometry would give.
void Canvas::placewindow() {
    if (!onx11()) return;
    const core::Layout& layout = program.layout();
    const double ratio = layout.scale.ratio;
    x11->place(static_cast<int>(std::lround(layout.place.left * ratio)),
               static_cast<int>(std::lround(layout.place.top * ratio)), layout.imagewidth,
               layout.imageheight);
}

QImage Canvas::image() const {
    const core::PixelBuffer& pixels = program.image();
    if (pixels.pixels == nullptr) return {};
    QImage view(reinterpret_cast<const uchar*>(pixels.pixels), pixels.width, pixels.height,
                pixels.stride * static_cast<qsizetype>(sizeof(core::Rgb32)), QImage::Format_RGB32);
    view.setDevicePixelRatio(ratio());
    return view;
}

namespace {

qint64 pixelcount(const core::PixelRegion& pixels) {
    qint64 count = 0;
    for (const core::PixelRect& band : pixels.rects)
        count += qint64{band.x1 - band.x0} * (band.y1 - band.y0);
    return count;
}

}  // namespace

void Canvas::present(const core::PixelRegion& pixels) {
    if (!isVisible()) return;
    const qint64 count = pixelcount(pixels);
    if (wayland != nullptr) {
        wayland->put(program.image(), pixels);
        emit presented(count);
        return;
    }
    if (onx11()) {
        placewindow();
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
    if (wayland != nullptr) {
        if (!isVisible()) return true;
        wayland->putcleared(program.image(), colour, pixels);
        emit presented(pixelcount(pixels));
        return true;
    }
    if (!onx11()) return false;
    const core::PixelBuffer& image = program.image();
    if (isVisible()) {
        placewindow();
        x11->fill(colour, image.width, image.height);
    }
    present(pixels);
    return true;
}

void Canvas::paintEvent(QPaintEvent* event) {
    if (onx11()) return;  // the margin's colour beneath the map's own window
    if (wayland != nullptr) {
        // Exposed again: the region's device pixels, partly covered ones included.
        const qreal scale = ratio();
        core::PixelRegion pixels;
        for (const QRect& rect : event->region()) {
            pixels.rects.push_back({static_cast<int>(rect.left() * scale),
                                    static_cast<int>(rect.top() * scale),
                                    static_cast<int>(std::ceil((rect.right() + 1) * scale)),
                                    static_cast<int>(std::ceil((rect.bottom() + 1) * scale))});
        }
        wayland->put(program.image(), pixels);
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
