#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/core/drawing.h"

struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace shell {

// The map's own Wayland surface, which the program paints itself rather than through Qt's
// backing store: a subsurface of the window's, over the map's place, shown from buffers
// in memory the compositor shares. Qt's backing store sends its requests only when the
// event loop turns, which it does not during a run, and copies a whole window-sized
// buffer each time it changes buffers; here a present copies the changed pixels and
// reaches the compositor at once. Mid-run, only this surface's own events (the compositor
// done with a buffer) are read, on a queue of their own: the window's input waits for the
// run to end, as on X.
class WaylandScreen {
  public:
    // The map's surface over this widget's window, or null where the window is not on a
    // Wayland compositor that offers what it needs.
    static std::unique_ptr<WaylandScreen> open(QWidget& widget);
    ~WaylandScreen();
    WaylandScreen(const WaylandScreen&) = delete;
    WaylandScreen& operator=(const WaylandScreen&) = delete;

    // Shows these pixels of the image, at the widget's place in its window.
    void put(const core::PixelBuffer& image, const core::PixelRegion& pixels);
    // The same after a clear: the whole map in `colour`, these pixels of the image over it.
    void putcleared(const core::PixelBuffer& image, core::Rgb32 colour,
                    const core::PixelRegion& pixels);

    // A global the compositor offers, as the registry tells it.
    void offered(std::uint32_t name, const char* interface, std::uint32_t version);

    // A buffer the compositor shows, or will; busy until it says it is done with it.
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        std::size_t bytes = 0;
        bool busy = false;
        // What the image changed since this buffer last showed it: all of it, or a clear
        // (if any) and then these rectangles.
        bool allstale = true;
        bool clearstale = false;
        core::Rgb32 clearcolour = 0;
        std::vector<core::PixelRect> stale;
    };

  private:
    WaylandScreen(QWidget& widget, wl_display* display);
    bool bind();
    bool attachto(wl_surface* window);
    void detach();
    void dropbuffers();
    Buffer* freebuffer(int width, int height);
    void readevents(int timeoutms);
    void show(const core::PixelBuffer& image, const core::PixelRegion& pixels,
              const core::Rgb32* clearcolour);

    QWidget& widget;
    wl_display* display;
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;  // the display, its new objects on our queue
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;

    wl_surface* window = nullptr;  // Qt's, the map's surface's parent
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    int placedx = 0, placedy = 0, placedscale = 0;

    std::vector<std::unique_ptr<Buffer>> buffers;
    int bufferwidth = 0, bufferheight = 0, opaquescale = 0;
    std::vector<core::PixelRect> missed;  // presented while no buffer was free
};

}  // namespace shell
