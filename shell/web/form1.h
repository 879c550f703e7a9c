#pragma once

#include "browserclock.h"
#include "shell/core/program.h"
#include "shell/core/window.h"

namespace shell {

// The program's one window "Nebulae!" in a browser: the page is its client area, a canvas
// its drawing area `map`. It turns the page's events, which page.js queues and hands over
// in the order they came, into the core's calls, puts the canvas where the core says, and
// shows the map's image when the core presents it.
class Form1 : public core::Window, public core::MapView {
  public:
    Form1();

    // The page's size in CSS pixels (96 to the inch) and its device pixels per CSS pixel.
    void resized(int width, int height, double ratio);
    // A click at a point of the page, in CSS pixels: it counts on the map.
    void clicked(double x, double y);
    // The map's accessible action: a click with no point.
    void activated();
    // The page's colour scheme changed.
    void colourschanged();
    // Runs the first waiting click, which the events that came with it have preceded.
    void runwaiting();
    int waiting() const { return logic.waiting(); }

  private:
    // What the core asks of the window and its map.
    void placemap(const core::Layout& layout) override;
    bool animationsoff() override;
    double refreshrate() override;
    void present(const core::PixelRegion& pixels) override;
    bool presentcleared(core::Rgb32 colour, const core::PixelRegion& pixels) override;
    // The image in the canvas's byte order (R, G, B, A), so that the canvas takes its
    // pixels as they are; the core's own memory is WebAssembly memory the page reads.
    core::PixelFormat pixelformat() const override { return core::PixelFormat::xbgr; }

    BrowserClock clock;
    core::Program logic{*this, *this};
};

}  // namespace shell
