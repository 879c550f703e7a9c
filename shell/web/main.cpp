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

EMSCRIPTEN_KEEPALIVE void nebulae_clicked(double x, double y) {
    form->clicked(x, y);
}

EMSCRIPTEN_KEEPALIVE void nebulae_activated() {
    form->activated();
}

EMSCRIPTEN_KEEPALIVE void nebulae_colourschanged() {
    form->colourschanged();
}

EMSCRIPTEN_KEEPALIVE int nebulae_waiting() {
    return form->waiting();
}

// A run: page.js calls it through Asyncify, which lets the browser show each frame.
EMSCRIPTEN_KEEPALIVE void nebulae_runwaiting() {
    form->runwaiting();
}

}  // extern "C"

int main() {
    static shell::Form1 window;  // lives as long as the page
    form = &window;
    EM_ASM(nebulaePage.start());
    return 0;
}
