#include "page.h"

#include <emscripten.h>

// Each call hands its arguments to the page's own function in page.js.
// clang-format off
EM_JS(void, js_settitle, (const char16_t* title), {
    document.title = UTF16ToString(title);
});
EM_JS(void, js_describemap, (const char16_t* name, const char16_t* description), {
    nebulaePage.describemap(UTF16ToString(name), UTF16ToString(description));
});
EM_JS(void, js_placemap, (int left, int top, int imagewidth, int imageheight, double ratio), {
    nebulaePage.placemap(left, top, imagewidth, imageheight, ratio);
});
EM_JS(void, js_askforrun, (), {
    nebulaePage.askforrun();
});
EM_JS(void, js_showpixels, (const void* pixels, int stride, int height, int x0, int y0, int x1,
                            int y1), {
    nebulaePage.showpixels(pixels, stride, height, x0, y0, x1, y1);
});
EM_JS(void, js_fillpixels, (unsigned colour), {
    nebulaePage.fillpixels(colour);
});
EM_JS(unsigned, js_systemcolour, (int index), {
    return nebulaePage.systemcolour(index);
});
EM_JS(int, js_reducedmotion, (), {
    return matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
// clang-format on

namespace shell::page {

void settitle(const char16_t* title) {
    js_settitle(title);
}

void describemap(const char16_t* name, const char16_t* description) {
    js_describemap(name, description);
}

void placemap(const core::Place& place, int imagewidth, int imageheight, double ratio) {
    js_placemap(place.left, place.top, imagewidth, imageheight, ratio);
}

void askforrun() {
    js_askforrun();
}

void showpixels(const core::PixelBuffer& image, const core::PixelRect& pixels) {
    js_showpixels(image.pixels, static_cast<int>(image.stride), image.height, pixels.x0, pixels.y0,
                  pixels.x1, pixels.y1);
}

void fillpixels(core::Rgb32 colour) {
    js_fillpixels(colour);
}

core::Rgb32 systemcolour(core::SystemColour which) {
    return js_systemcolour(static_cast<int>(which));
}

bool reducedmotion() {
    return js_reducedmotion() != 0;
}

}  // namespace shell::page
