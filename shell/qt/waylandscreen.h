#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "shell/core/pixels.h"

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
// backing store: a subsurface of the window's, over the map's place, shown from one buffer
// in memory the compositor shares, as the X server shares a segment on X. Qt's backing
// store sends its requests only when the event loop turns, which it does not during a run,
// waits for buffers it hears are free only then, and copies a whole window-sized buffer
// each time it changes buffers; here a present copies the changed pixels once and reaches
// the compositor at once. Nothing is read from the compositor mid-run: the window's input
// waits for the run to end, as on X.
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

  private:
    WaylandScreen(QWidget& widget, wl_display* display);
    bool bind();
    void attachto(wl_surface* parent);
    void detach();
    bool makebuffer(int width, int height);
    void dropbuffer();
    void place();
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

    // The buffer the compositor shows the map from, laid out as the image it was made for.
    wl_buffer* buffer = nullptr;
    std::uint32_t* shared = nullptr;
    std::size_t bytes = 0;
    int bufferwidth = 0, bufferheight = 0;
};

}  // namespace shell
