#pragma once

#include <windows.h>

#include <functional>

#include "canvas.h"
#include "procedure.h"
#include "shell/core/program.h"
#include "shell/core/random.h"
#include "shell/core/window.h"
#include "timerclock.h"

namespace shell {

// The program's one window "Nebulae!": it turns Windows' messages into the core's calls
// and puts the drawing area where the core says. Every resize refits the drawing area and
// reseeds; every click on it paints a new picture. Sizes follow the window's own DPI.
class Form1 : public core::Window {
  public:
    // Posted to the window for each waiting click's run, after what came with the click.
    static constexpr UINT runmessage = WM_APP + 1;

    Form1();
    static void registerclasses(HINSTANCE instance);
    void create(HINSTANCE instance);  // the window, not yet shown

    HWND window() const { return hwnd; }
    Canvas& map() { return area; }
    core::Program& program() { return logic; }
    const cloud::Cloud& cloud() const { return logic.cloud(); }
    core::Random& random() { return logic.random(); }
    int runs() const { return logic.runs(); }  // pictures painted since the window opened

    void generate();  // one whole new picture now

    // Told as each run begins and once it has painted a whole new picture.
    std::function<void()> runbegins, generated;

  private:
    template <class Window>
    friend LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT respond(UINT message, WPARAM wparam, LPARAM lparam);
    void dpichanged(int newdpi, const RECT& suggested);
    void resized(int width, int height);
    void clicked();
    void runwaiting();
    void handlequeuedclicks();

    // What the core asks of the window.
    void placemap(const core::Layout& layout) override;
    bool animationsoff() override;
    double refreshrate() override;

    HWND hwnd = nullptr;
    int dpi = core::standarddpi;
    TimerClock timer;
    // The map's child window is built first: the core shows its picture there.
    Canvas area{logic};
    core::Program logic{*this, area};
};

// Delivers the thread's messages until the window has closed; the program's exit status.
int messageloop();

}  // namespace shell
