#pragma once

#include "shell/core/drawing.h"
#include "shell/core/syscolours.h"

// What the C++ window asks of the page it lives in (page.js does it with the DOM).
namespace shell::page {

void settitle(const char16_t* title);
// The map's accessible image: its name and description.
void describemap(const char16_t* name, const char16_t* description);
// The map's place in the page and its size in CSS pixels, and its canvas's backing size
// in device pixels.
void placemap(double left, double top, double width, double height, int imagewidth,
              int imageheight);
// Copies these pixels of the image to the canvas.
void showpixels(const core::PixelBuffer& image, const core::PixelRect& pixels);
// The colour the page's scheme gives a system colour now.
core::Rgb32 systemcolour(core::SystemColour which);
// prefers-reduced-motion: reduce.
bool reducedmotion();

}  // namespace shell::page
