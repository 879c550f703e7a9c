#pragma once

#include <windows.h>

#include <memory>

#include "canvas.h"
#include "cloud/cloud.h"
#include "procedure.h"
#include "shell/core/random.h"

namespace shell {

// The program's one window: owns the drawing area, the picture's state and the random
// source. Every resize fits the drawing area to the client area and reseeds; every click
// on the drawing area paints a new picture. Sizes follow the window's own DPI.
class Form1 {
  public:
    static void registerclasses(HINSTANCE instance);
    void create(HINSTANCE instance);  // the window, not yet shown

    HWND window() const { return hwnd; }
    Canvas& map() { return area; }
    const cloud::Cloud& cloud() const { return *state; }
    Random& random() { return source; }
    int runs() const { return finished; }  // pictures painted since the window opened

    void fitmap();
    void generate();

  private:
    template <class Window>
    friend LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT respond(UINT message, WPARAM wparam, LPARAM lparam);
    void dpichanged(int newdpi, const RECT& suggested);

    HWND hwnd = nullptr;
    int dpi = standarddpi;
    Canvas area;
    std::unique_ptr<cloud::Cloud> state = std::make_unique<cloud::Cloud>();
    Random source;
    int finished = 0;
};

// Delivers the thread's messages until the window has closed; the program's exit status.
int messageloop();

}  // namespace shell
