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

// A run: page.js calls it through Asyncify, which lets the browser run between frames.
EMSCRIPTEN_KEEPALIVE void nebulae_generate() {
    form->generate();
}

EMSCRIPTEN_KEEPALIVE void nebulae_colourschanged() {
    form->colourschanged();
}

}  // extern "C"

int main() {
    static shell::Form1 window;  // lives as long as the page
    form = &window;
    EM_ASM(nebulaePage.start());
    return 0;
}
