#pragma once

#include <windows.h>

#include "canvas.h"
#include "procedure.h"
#include "shell/core/program.h"
#include "shell/core/window.h"
#include "timerclock.h"

namespace shell {

// The program's one window "Nebulae!": it turns Windows' messages into the core's calls
// and puts the drawing area where the core says. Every resize refits the drawing area and
// reseeds; every click on it paints a new picture. Sizes follow the window's own DPI.
class Form1 : public core::Window {
  public:
    // Posted to the window when the core asks for a run, after what came before.
    static constexpr UINT runmessage = WM_APP + 1;

    Form1() : Form1(timer) {}
    explicit Form1(core::Clock& clock);  // runs paced by another clock (a test's)
    static void registerclasses(HINSTANCE instance);
    void create(HINSTANCE instance);  // the window, not yet shown

    HWND window() const { return hwnd; }
    Canvas& map() { return area; }
    core::Program& program() { return logic; }

  private:
    template <class Window>
    friend LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT respond(UINT message, WPARAM wparam, LPARAM lparam);
    void dpichanged(int newdpi, const RECT& suggested);
    void resized(int width, int height);
    void handlequeuedclicks();

    // What the core asks of the window.
    void placemap(const core::Layout& layout) override;
    void askforrun() override { PostMessageW(hwnd, runmessage, 0, 0); }
    core::Rgb32 background() override;
    bool animationsoff() override;
    double refreshrate() override;

    HWND hwnd = nullptr;
    int dpi = core::standarddpi;
    TimerClock timer;
    // The map's child window is built first: the core shows its picture there.
    Canvas area{logic};
    core::Program logic;
};

// Delivers the thread's messages until the window has closed; the program's exit status.
int messageloop();

}  // namespace shell
