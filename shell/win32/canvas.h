#pragma once

#include <windows.h>

#include "procedure.h"
#include "shell/core/program.h"
#include "shell/core/window.h"

namespace shell {

// The borderless drawing area `map`, a child window placed and sized by the core. The
// core paints cells straight into an image of the child's size in the monitor's pixels;
// WM_PAINT only copies it to the screen, so the picture survives being covered. While a
// run paints, the core presents it once a display frame through a WM_PAINT sent at once,
// never by taking a message from the queue: input waits there until the run ends.
class Canvas : public core::MapView {
  public:
    // The WM_COMMAND notification the map's accessible action posts its parent.
    static constexpr WORD activated = 1;

    explicit Canvas(core::Program& program) : program(program) {}
    static void registerclass(HINSTANCE instance);
    // A child of parent, where the core's layout puts it.
    void create(HWND parent, int id);
    void place(const core::Place& place);

    // Shows these pixels of the image at once.
    void present(const core::PixelRegion& pixels) override;

    HWND window() const { return hwnd; }
    const core::PixelBuffer& image() const { return program.image(); }

  private:
    template <class Window>
    friend LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT respond(UINT message, WPARAM wparam, LPARAM lparam);
    void paint();
    void button(bool down, POINT at);

    core::Program& program;
    HWND hwnd = nullptr;
};

}  // namespace shell
