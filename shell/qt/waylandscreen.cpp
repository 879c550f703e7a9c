#include "waylandscreen.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QWindow>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace shell {

namespace {

// Two buffers take turns: the compositor lets go of one as soon as it has the other. A
// compositor that keeps both for longer than a short wait gets a third, made then: it
// costs its whole image in copying and memory (133 MB at 8K) the first time.
constexpr std::size_t usualbuffers = 2;
constexpr std::size_t mostbuffers = 3;
constexpr auto shortwait = std::chrono::milliseconds(4);
// A compositor that keeps all three longer than this has this present shown with the
// next one.
constexpr auto releasewait = std::chrono::milliseconds(100);
// Past this many rectangles, a buffer behind the image is brought up to date whole.
constexpr std::size_t moststale = 1 << 14;

void onglobal(void* screen, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    static_cast<WaylandScreen*>(screen)->offered(name, interface, version);
}
void onglobalremove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registrylistener{onglobal, onglobalremove};

void onrelease(void* buffer, wl_buffer*) {
    static_cast<WaylandScreen::Buffer*>(buffer)->busy = false;
}
const wl_buffer_listener bufferlistener{onrelease};

QPlatformNativeInterface* native() {
    return QGuiApplication::platformNativeInterface();
}

// The surface of the widget's window, Qt's; null before Qt has made it.
wl_surface* windowsurface(QWidget& widget) {
    QWindow* window = widget.window()->windowHandle();
    if (window == nullptr || native() == nullptr) return nullptr;
    return static_cast<wl_surface*>(native()->nativeResourceForWindow("surface", window));
}

core::PixelRect clipped(core::PixelRect rect, int width, int height) {
    return {std::max(rect.x0, 0), std::max(rect.y0, 0), std::min(rect.x1, width),
            std::min(rect.y1, height)};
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
bool WaylandScreen::attachto(wl_surface* parent) {
    surface = wl_compositor_create_surface(compositor);
    wl_region* none = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(surface, none);
    wl_region_destroy(none);
    subsurface = wl_subcompositor_get_subsurface(subcompositor, surface, parent);
    // Each present shows on its own commit, not on the window's next one.
    wl_subsurface_set_desync(subsurface);
    window = parent;
    placedscale = opaquescale = 0;  // to be placed, its opaque region set
    return true;
}

void WaylandScreen::detach() {
    dropbuffers();
    if (subsurface != nullptr) wl_subsurface_destroy(subsurface);
    if (surface != nullptr) wl_surface_destroy(surface);
    subsurface = nullptr, surface = nullptr, window = nullptr;
}

void WaylandScreen::dropbuffers() {
    for (const std::unique_ptr<Buffer>& buffer : buffers) {
        wl_buffer_destroy(buffer->buffer);
        munmap(buffer->pixels, buffer->bytes);
    }
    buffers.clear();
    bufferwidth = bufferheight = 0;
}

// Reads what the compositor has sent, waiting at most this long for something: only our
// own queue's events are handled, the window's wait in its queue for the event loop.
void WaylandScreen::readevents(int timeoutms) {
    while (wl_display_prepare_read_queue(display, queue) != 0)
        wl_display_dispatch_queue_pending(display, queue);
    wl_display_flush(display);
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&connection, 1, timeoutms) > 0 && (connection.revents & POLLIN) != 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    wl_display_dispatch_queue_pending(display, queue);
}

// A buffer the compositor is not reading, made if need be; null if none comes free.
WaylandScreen::Buffer* WaylandScreen::freebuffer(int width, int height) {
    if (width != bufferwidth || height != bufferheight) dropbuffers();
    bufferwidth = width, bufferheight = height;
    readevents(0);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (const std::unique_ptr<Buffer>& buffer : buffers)
            if (!buffer->busy) return buffer.get();
        const auto waited = std::chrono::steady_clock::now() - start;
        if (buffers.size() < usualbuffers || (buffers.size() < mostbuffers && waited >= shortwait))
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            (buffers.size() < mostbuffers ? shortwait : releasewait) - waited);
        if (buffers.size() == mostbuffers && left.count() <= 0) return nullptr;
        readevents(static_cast<int>(std::max<std::int64_t>(left.count(), 1)));
    }
    auto buffer = std::make_unique<Buffer>();
    buffer->bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(width) * height;
    if (buffer->bytes > std::size_t{std::numeric_limits<std::int32_t>::max()}) return nullptr;
    const int memory = memfd_create("nebulae-map", MFD_CLOEXEC);
    if (memory == -1) return nullptr;
    void* pixels = ftruncate(memory, static_cast<off_t>(buffer->bytes)) == 0
                       ? mmap(nullptr, buffer->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0)
                       : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        close(memory);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, memory, static_cast<std::int32_t>(buffer->bytes));
    buffer->buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, 4 * width, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory shared
    close(memory);
    buffer->pixels = static_cast<std::uint32_t*>(pixels);
    wl_buffer_add_listener(buffer->buffer, &bufferlistener, buffer.get());
    buffers.push_back(std::move(buffer));
    return buffers.back().get();
}

void WaylandScreen::put(const core::PixelBuffer& image, const core::PixelRegion& pixels) {
    show(image, pixels, nullptr);
}

void WaylandScreen::putcleared(const core::PixelBuffer& image, core::Rgb32 colour,
                               const core::PixelRegion& pixels) {
    show(image, pixels, &colour);
}

void WaylandScreen::show(const core::PixelBuffer& image, const core::PixelRegion& pixels,
                         const core::Rgb32* clearcolour) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return;
    // Qt makes the window's surface afresh when it shows the window again.
    wl_surface* parent = windowsurface(widget);
    if (parent != window) {
        detach();
        if (parent == nullptr || !attachto(parent)) return;
    }
    // Placed in the window's surface, which begins at its frame (the title bar Qt draws);
    // the window's next commit moves it.
    const QWindow* top = widget.window()->windowHandle();
    const QPoint place = widget.mapTo(widget.window(), QPoint(0, 0)) +
                         QPoint(top->frameMargins().left(), top->frameMargins().top());
    const int scale = std::max(1, static_cast<int>(std::lround(widget.devicePixelRatioF())));
    if (place.x() != placedx || place.y() != placedy || scale != placedscale) {
        wl_subsurface_set_position(subsurface, place.x(), place.y());
        wl_surface_set_buffer_scale(surface, scale);
        placedx = place.x(), placedy = place.y(), placedscale = scale;
    }

    // Every buffer, and the damage still to send, learn what changed.
    const core::PixelRect all{0, 0, image.width, image.height};
    for (const std::unique_ptr<Buffer>& buffer : buffers) {
        if (clearcolour != nullptr) {
            buffer->clearstale = true, buffer->clearcolour = *clearcolour;
            buffer->stale.clear();
        }
        buffer->stale.insert(buffer->stale.end(), pixels.rects.begin(), pixels.rects.end());
        if (buffer->stale.size() > moststale) buffer->allstale = true;
    }
    if (clearcolour != nullptr || missed.size() > moststale)
        missed.assign(1, all);
    else
        missed.insert(missed.end(), pixels.rects.begin(), pixels.rects.end());

    if (image.width != bufferwidth || image.height != bufferheight || scale != opaquescale) {
        // Nothing shows through the map: the compositor need not paint what is beneath it.
        wl_region* opaque = wl_compositor_create_region(compositor);
        wl_region_add(opaque, 0, 0, image.width / scale, image.height / scale);
        wl_surface_set_opaque_region(surface, opaque);
        wl_region_destroy(opaque);
        opaquescale = scale;
    }
    Buffer* buffer = freebuffer(image.width, image.height);
    if (buffer == nullptr) return;  // the next present shows these pixels too
    if (buffer->allstale) {
        copyrect(image, buffer->pixels, all);
    } else {
        if (buffer->clearstale)
            std::fill_n(buffer->pixels, static_cast<std::size_t>(image.width) * image.height,
                        buffer->clearcolour);
        for (const core::PixelRect& rect : buffer->stale)
            copyrect(image, buffer->pixels, clipped(rect, image.width, image.height));
    }
    buffer->allstale = buffer->clearstale = false;
    buffer->stale.clear();

    wl_surface_attach(surface, buffer->buffer, 0, 0);
    for (const core::PixelRect& rect : missed) {
        const core::PixelRect part = clipped(rect, image.width, image.height);
        if (!part.empty())
            wl_surface_damage_buffer(surface, part.x0, part.y0, part.x1 - part.x0,
                                     part.y1 - part.y0);
    }
    missed.clear();
    wl_surface_commit(surface);
    buffer->busy = true;
    wl_display_flush(display);  // at the compositor now, not when the event loop turns
}

}  // namespace shell
