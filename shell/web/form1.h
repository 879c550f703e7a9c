#pragma once

#include "browserclock.h"
#include "shell/core/program.h"
#include "shell/core/window.h"

namespace shell {

// The program's one window "Nebulae!" in a browser: the page is its client area, a canvas
// its drawing area `map`. It turns the page's events, which page.js queues and hands over
// one at a time, into the core's calls, and shows the map's image when the core presents.
class Form1 : public core::Window {
  public:
    Form1();

    // The page's size in CSS pixels (15 twips each) and its device pixels per CSS pixel.
    void resized(int width, int height, double ratio);
    // A click on the map, or its accessible action: one whole run.
    void generate();
    // The page's colour scheme changed.
    void colourschanged();

  private:
    // What the core asks of the window.
    void present(const core::PixelRect& pixels) override;
    bool animationsoff() override;
    double refreshrate() override;

    BrowserClock clock;
    core::Program logic{*this};
};

}  // namespace shell
