// The page's entry: the window, and the calls through which page.js hands it the page's
// events, one at a time, each after the one before has ended.

#include <emscripten.h>

#include "form1.h"

namespace {

shell::Form1* form = nullptr;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void nebulae_resized(int width, int height, double ratio) {
    form->resized(width, height, ratio);
}

// A click at a point of the page, in CSS pixels.
EMSCRIPTEN_KEEPALIVE void nebulae_clicked(double x, double y) {
    form->program().clicked(x, y);
}

// The map's accessible action: a click with no point.
EMSCRIPTEN_KEEPALIVE void nebulae_activated() {
    form->program().activated();
}

EMSCRIPTEN_KEEPALIVE void nebulae_colourschanged() {
    form->program().colourschanged();
}

// The run the core asked for: page.js calls it through Asyncify, which lets the browser
// show each frame.
EMSCRIPTEN_KEEPALIVE void nebulae_run() {
    form->program().run();
}

}  // extern "C"

int main() {
    static shell::Form1 window;  // lives as long as the page
    form = &window;
    EM_ASM(nebulaePage.start());
    return 0;
}
