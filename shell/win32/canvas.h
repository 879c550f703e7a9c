#pragma once

#include <windows.h>

#include "cloud/cloud.h"
#include "procedure.h"
#include "shell/core/program.h"
#include "shell/core/twips.h"

namespace shell {

// The borderless drawing area `map`, a child window. The core paints cells straight into
// an image of the child's size in the monitor's pixels; WM_PAINT only copies it to the
// screen, so the picture survives being covered. While a run paints, the core presents it
// once a display frame through a WM_PAINT sent at once, never by taking a message from
// the queue: input waits there until the run ends.
class Canvas {
  public:
    static constexpr WORD clicked = 1;  // the WM_COMMAND notification a click sends the parent

    explicit Canvas(core::Program& program) : program(program) {}
    static void registerclass(HINSTANCE instance);
    // A child of parent at (left, top) twips, first width x height twips.
    void create(HWND parent, int id, int dpi, cloud::Extent at, cloud::Extent first);

    cloud::Extent extent() const { return program.map().extent(); }  // in twips
    void setsize(float width, float height);                         // never negative
    cloud::Extent offset() const;                                    // left and top, in twips
    void setdpi(int newdpi, float left, float top);
    void colourschanged();  // the system's colour scheme has changed

    // Shows these pixels of the image at once.
    void present(const core::PixelRegion& pixels);

    HWND window() const { return hwnd; }
    const core::PixelBuffer& image() const { return program.map().image(); }

  private:
    template <class Window>
    friend LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT respond(UINT message, WPARAM wparam, LPARAM lparam);
    void fitimage();  // the image to the child's size
    void paint();
    void release(POINT at);

    core::Program& program;
    HWND hwnd = nullptr;
    int dpi = core::standarddpi;
    bool pressed = false;
};

}  // namespace shell
