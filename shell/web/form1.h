#pragma once

#include "browserclock.h"
#include "shell/core/program.h"
#include "shell/core/window.h"

namespace shell {

// The program's one window "Nebulae!" in a browser: the page is its client area, a canvas
// its drawing area `map`. The page's events, which page.js queues and hands over in the
// order they came, go to the core; the window puts the canvas where the core says, shows
// the map's image when the core presents it, and asks page.js for a run when the core
// asks for one.
class Form1 : public core::Window, public core::MapView {
  public:
    Form1();

    // The page's size in CSS pixels (96 to the inch) and its device pixels per CSS pixel.
    void resized(int width, int height, double ratio);
    // Clicks (at points of the page, in CSS pixels), the map's action, a new colour scheme,
    // and the run the core asked for.
    core::Program& program() { return logic; }

  private:
    // What the core asks of the window and its map.
    void placemap(const core::Layout& layout) override;
    void askforrun() override;
    core::Rgb32 background() override;
    bool animationsoff() override;
    double refreshrate() override;
    void present(const core::PixelRegion& pixels) override;
    bool presentcleared(core::Rgb32 colour, const core::PixelRegion& pixels) override;
    // The image in the canvas's byte order (R, G, B, A), so that the canvas takes its
    // pixels as they are; the core's own memory is WebAssembly memory the page reads.
    core::PixelFormat pixelformat() const override { return core::PixelFormat::xbgr; }

    BrowserClock clock;
    core::Program logic{*this, *this, clock};
};

}  // namespace shell
