#include "waylandscreen.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QWindow>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "sharedpages.h"

namespace shell {

namespace {

void onglobal(void* screen, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    static_cast<WaylandScreen*>(screen)->offered(name, interface, version);
}
void onglobalremove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registrylistener{onglobal, onglobalremove};

QPlatformNativeInterface* native() {
    return QGuiApplication::platformNativeInterface();
}

// The surface of the widget's window, Qt's; null before Qt has made it.
wl_surface* windowsurface(QWidget& widget) {
    QWindow* window = widget.window()->windowHandle();
    if (window == nullptr || native() == nullptr) return nullptr;
    return static_cast<wl_surface*>(native()->nativeResourceForWindow("surface", window));
}

void copyrect(const core::PixelBuffer& image, std::uint32_t* to, const core::PixelRect& rect) {
    const std::size_t across = sizeof(std::uint32_t) * static_cast<std::size_t>(rect.x1 - rect.x0);
    for (int y = rect.y0; y < rect.y1; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * image.width + rect.x0,
                    image.pixels + y * image.stride + rect.x0, across);
}

}  // namespace

std::unique_ptr<WaylandScreen> WaylandScreen::open(QWidget& widget) {
    // The compositor reads XRGB8888 as little-endian words, which the core's pixels are
    // only on a little-endian machine.
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        native() == nullptr)
        return nullptr;
    // A buffer is in whole device pixels per window pixel.
    const qreal ratio = widget.devicePixelRatioF();
    if (ratio != std::round(ratio)) return nullptr;
    auto* display = static_cast<wl_display*>(native()->nativeResourceForIntegration("wl_display"));
    if (display == nullptr) return nullptr;
    std::unique_ptr<WaylandScreen> screen(new WaylandScreen(widget, display));
    if (!screen->bind()) return nullptr;
    return screen;
}

WaylandScreen::WaylandScreen(QWidget& widget, wl_display* display)
    : widget(widget), display(display) {}

// The globals it needs, bound on a queue of its own, which nothing but its own objects
// share: reading it mid-run hands the window none of its events.
bool WaylandScreen::bind() {
    queue = wl_display_create_queue(display);
    wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &registrylistener, this);
    if (wl_display_roundtrip_queue(display, queue) < 0) return false;
    return compositor != nullptr && subcompositor != nullptr && shm != nullptr;
}

void WaylandScreen::offered(std::uint32_t name, const char* interface, std::uint32_t version) {
    const auto is = [interface](const wl_interface& wanted) {
        return std::strcmp(interface, wanted.name) == 0;
    };
    // Version 4 of the compositor's surfaces takes damage in buffer pixels.
    if (is(wl_compositor_interface) && version >= 4 && compositor == nullptr)
        compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (is(wl_subcompositor_interface) && subcompositor == nullptr)
        subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (is(wl_shm_interface) && shm == nullptr)
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

WaylandScreen::~WaylandScreen() {
    detach();
    if (shm != nullptr) wl_shm_destroy(shm);
    if (subcompositor != nullptr) wl_subcompositor_destroy(subcompositor);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (wrapper != nullptr) wl_proxy_wrapper_destroy(wrapper);
    wl_display_flush(display);
    if (queue != nullptr) wl_event_queue_destroy(queue);
}

// The map's surface over the window's, on top of it, taking no input: clicks on the map
// go to the window beneath, as they do when Qt paints it.
void WaylandScreen::attachto(wl_surface* parent) {
    surface = wl_compositor_create_surface(compositor);
    wl_region* none = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(surface, none);
    wl_region_destroy(none);
    subsurface = wl_subcompositor_get_subsurface(subcompositor, surface, parent);
    // Each present shows on its own commit, not on the window's next one.
    wl_subsurface_set_desync(subsurface);
    window = parent;
    placedscale = 0;  // to be placed
}

void WaylandScreen::detach() {
    dropbuffer();
    if (subsurface != nullptr) wl_subsurface_destroy(subsurface);
    if (surface != nullptr) wl_surface_destroy(surface);
    subsurface = nullptr, surface = nullptr, window = nullptr;
}

// A buffer for an image this size, shared with the compositor, unless there is one. Its
// whole surface is opaque: the compositor need not paint what is beneath it.
bool WaylandScreen::makebuffer(int width, int height) {
    if (buffer != nullptr && width == bufferwidth && height == bufferheight) return true;
    dropbuffer();
    const std::size_t size = sizeof(std::uint32_t) * static_cast<std::size_t>(width) * height;
    if (size > std::size_t{std::numeric_limits<std::int32_t>::max()}) return false;  // past wl_shm
    const SharedPages pages = makesharedpages(size);
    if (pages.descriptor == -1) return false;
    wl_shm_pool* pool = wl_shm_create_pool(shm, pages.descriptor, static_cast<std::int32_t>(size));
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, 4 * width, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory shared
    close(pages.descriptor);
    shared = static_cast<std::uint32_t*>(pages.memory);
    bytes = size;
    bufferwidth = width, bufferheight = height;
    wl_region* opaque = wl_compositor_create_region(compositor);
    wl_region_add(opaque, 0, 0, width / placedscale, height / placedscale);
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    return true;
}

void WaylandScreen::dropbuffer() {
    if (buffer == nullptr) return;
    wl_buffer_destroy(buffer);
    munmap(shared, bytes);
    buffer = nullptr, shared = nullptr;
    bufferwidth = bufferheight = 0;
}

// At the widget's place in the window's surface, which begins at its frame (the title bar
// Qt draws): the window's next commit moves it there.
void WaylandScreen::place() {
    const QWindow* top = widget.window()->windowHandle();
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0)) +
                      QPoint(top->frameMargins().left(), top->frameMargins().top());
    const int scale = std::max(1, static_cast<int>(std::lround(widget.devicePixelRatioF())));
    if (at.x() == placedx && at.y() == placedy && scale == placedscale) return;
    wl_subsurface_set_position(subsurface, at.x(), at.y());
    wl_surface_set_buffer_scale(surface, scale);
    if (scale != placedscale) dropbuffer();  // its opaque region is in the old scale
    placedx = at.x(), placedy = at.y(), placedscale = scale;
}

void WaylandScreen::put(const core::PixelBuffer& image, const core::PixelRegion& pixels) {
    show(image, pixels, nullptr);
}

void WaylandScreen::putcleared(const core::PixelBuffer& image, core::Rgb32 colour,
                               const core::PixelRegion& pixels) {
    show(image, pixels, &colour);
}

// The compositor may read the buffer while a present writes to it (it is never told the
// buffer changes hands), and shows then a few of the next present's pixels early: every
// pixel is as one present or the next left it, never anything else, and the present after
// shows them all. Two buffers taking turns would double the copying and wait for the
// compositor to let go of one, which a compositor short of time does late.
void WaylandScreen::show(const core::PixelBuffer& image, const core::PixelRegion& pixels,
                         const core::Rgb32* clearcolour) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return;
    // Qt makes the window's surface afresh when it shows the window again.
    wl_surface* parent = windowsurface(widget);
    if (parent != window) {
        detach();
        if (parent == nullptr) return;
        attachto(parent);
    }
    place();
    const bool fresh =
        buffer == nullptr || bufferwidth != image.width || bufferheight != image.height;
    if (!makebuffer(image.width, image.height)) return;

    const core::PixelRect all{0, 0, image.width, image.height};
    if (fresh) {
        copyrect(image, shared, all);
    } else {
        if (clearcolour != nullptr)
            std::fill_n(shared, static_cast<std::size_t>(image.width) * image.height, *clearcolour);
        for (const core::PixelRect& rect : pixels.rects)
            copyrect(image, shared, rect.within(image.width, image.height));
    }
    wl_surface_attach(surface, buffer, 0, 0);
    if (fresh || clearcolour != nullptr) {
        wl_surface_damage_buffer(surface, 0, 0, image.width, image.height);
    } else {
        for (const core::PixelRect& rect : pixels.rects) {
            const core::PixelRect part = rect.within(image.width, image.height);
            if (!part.empty())
                wl_surface_damage_buffer(surface, part.x0, part.y0, part.x1 - part.x0,
                                         part.y1 - part.y0);
        }
    }
    wl_surface_commit(surface);
    wl_display_flush(display);  // at the compositor now, not when the event loop turns
    // What the compositor sent our objects (the buffer free again, which is not waited
    // for), dropped without reading the connection.
    wl_display_dispatch_queue_pending(display, queue);
}

}  // namespace shell
