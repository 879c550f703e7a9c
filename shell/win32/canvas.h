#pragma once

#include <windows.h>

#include "cloud/cloud.h"
#include "procedure.h"
#include "shell/core/drawing.h"
#include "shell/core/twips.h"

namespace shell {

// The borderless drawing area, a child window. Cells are painted straight into a 32-bit
// DIB section of the child's size in the monitor's pixels; WM_PAINT only copies it to the
// screen, so the picture survives being covered. While a run paints, the image reaches
// the screen at most once per display frame through a WM_PAINT sent at once, never by
// taking a message from the queue: input waits there until the run ends.
class Canvas {
  public:
    static constexpr WORD clicked = 1;  // the WM_COMMAND notification a click sends the parent

    static void registerclass(HINSTANCE instance);
    // A child of parent at (left, top) twips, first width x height twips.
    void create(HWND parent, int id, int dpi, cloud::Extent at, cloud::Extent first);
    ~Canvas();

    // The operations a run paints with, in twips.
    cloud::Extent extent() const { return size; }
    void clear();
    void fill(float left, float top, float width, float height, cloud::Colour colour) {
        if (drawing.fill(left, top, width, height, colour)) present();
    }

    // Shows what was painted since the last present, at once.
    void present();

    void setsize(float width, float height);  // never negative
    cloud::Extent offset() const;             // left and top, in twips
    void setdpi(int newdpi, float left, float top);
    void colourschanged();  // the system's colour scheme has changed

    HWND window() const { return hwnd; }
    const PixelBuffer& image() const { return drawing.image(); }

  private:
    template <class Window>
    friend LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT respond(UINT message, WPARAM wparam, LPARAM lparam);
    void fitimage();  // the DIB section to the child's size
    void paint();
    void release(POINT at);

    HWND hwnd = nullptr;
    int dpi = standarddpi;
    int pixelwidth = 0, pixelheight = 0;  // the client area, as the last WM_SIZE gave it
    cloud::Extent size;                   // the same in twips
    HDC memory = nullptr;                 // holds the DIB section, for BitBlt
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;  // the memory DC's own bitmap, put back before deleting ours
    Drawing drawing;             // paints into the DIB section
    bool pressed = false;
};

}  // namespace shell
