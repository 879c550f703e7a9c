#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

#include "shell/core/drawing.h"

struct xcb_connection_t;

namespace shell {

// The map's own X window, which the program paints itself rather than through Qt's backing
// store: the changed pixels go from a segment of memory the X server shares, so each is
// copied once on its way to the screen instead of twice, and a run's clear is a fill the
// server draws, with no pixels sent at all. At 8K that clear alone is 133 MB.
class X11Screen {
  public:
    // The X window of this native widget, or null where the widget is not on an X server
    // that can show the core's 32-bit pixels as they are stored.
    static std::unique_ptr<X11Screen> open(QWidget& widget);
    ~X11Screen();
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    // Copies these pixels of the image to the same place in the window.
    void put(const core::PixelBuffer& image, const core::PixelRegion& pixels);
    // Pixels [0, width) x [0, height) of the window in one colour.
    void fill(core::Rgb32 colour, int width, int height);

  private:
    X11Screen(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);
    bool sharedsegment(int width, int height);
    void dropsegment();
    void putrows(const core::PixelBuffer& image, const core::PixelRect& rect);
    void waitforserver();

    xcb_connection_t* connection;
    std::uint32_t window;
    std::uint8_t depth;
    std::uint32_t gc = 0;

    // The shared segment, laid out as the image it was made for; none where the server
    // cannot share memory (a remote display), and pixels go in requests of their own.
    std::uint32_t segment = 0;
    std::uint32_t* shared = nullptr;
    int segmentwidth = 0, segmentheight = 0;
    bool noshm = false;
    bool serverreading = false;  // puts sent that the server may not have done yet
};

}  // namespace shell
