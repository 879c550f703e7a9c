#pragma once

#include "shell/core/drawing.h"
#include "shell/core/layout.h"
#include "shell/core/syscolours.h"

// What the C++ window asks of the page it lives in (page.js does it with the DOM).
namespace shell::page {

void settitle(const char16_t* title);
// The map's accessible image: its name and description.
void describemap(const char16_t* name, const char16_t* description);
// The map's place in the page in CSS pixels (its top left corner: the canvas covers its
// image's device pixels one for one), and its canvas's size in device pixels at this many
// to the CSS pixel.
void placemap(const core::Place& place, int imagewidth, int imageheight, double ratio);
// Queues a call of the core's run behind the page's events that wait.
void askforrun();
// Puts these pixels of the image on the canvas at the next animation frame, straight from
// the image's memory, which holds them in the canvas's byte order.
void showpixels(const core::PixelBuffer& image, const core::PixelRect& pixels);
// Fills the whole canvas with a colour, a pixel as the image holds it (0xAABBGGRR), at the
// next animation frame, before the pixels shown after it.
void fillpixels(core::Rgb32 colour);
// The colour the page's scheme gives a system colour now.
core::Rgb32 systemcolour(core::SystemColour which);
// prefers-reduced-motion: reduce.
bool reducedmotion();

}  // namespace shell::page
