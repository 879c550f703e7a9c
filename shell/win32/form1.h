#pragma once

#include <windows.h>

#include "canvas.h"
#include "cloud/cloud.h"
#include "procedure.h"
#include "shell/core/program.h"
#include "shell/core/random.h"
#include "shell/core/window.h"
#include "timerclock.h"

namespace shell {

// The program's one window "Nebulae!": it turns Windows' messages into the core's calls.
// Every resize fits the drawing area to the client area and reseeds; every click on the
// drawing area paints a new picture. Sizes follow the window's own DPI.
class Form1 : public core::Window {
  public:
    Form1();
    static void registerclasses(HINSTANCE instance);
    void create(HINSTANCE instance);  // the window, not yet shown

    HWND window() const { return hwnd; }
    Canvas& map() { return area; }
    core::Program& program() { return logic; }
    const cloud::Cloud& cloud() const { return logic.cloud(); }
    core::Random& random() { return logic.random(); }
    int runs() const { return logic.runs(); }  // pictures painted since the window opened

    void fitmap();
    void generate();

  private:
    template <class Window>
    friend LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT respond(UINT message, WPARAM wparam, LPARAM lparam);
    void dpichanged(int newdpi, const RECT& suggested);
    void handlequeuedclicks();

    // What the core asks of the window.
    void present(const core::PixelRegion& pixels) override;
    bool animationsoff() override;
    double refreshrate() override;

    HWND hwnd = nullptr;
    int dpi = core::standarddpi;
    TimerClock timer;
    core::Program logic{*this};
    Canvas area{logic};
};

// Delivers the thread's messages until the window has closed; the program's exit status.
int messageloop();

}  // namespace shell
