#pragma once

#include <memory>
#include <vector>

#include "cloud/cloud.h"
#include "layout.h"
#include "map.h"
#include "pacing.h"
#include "random.h"
#include "window.h"

namespace core {

class Program;

// Told as each run begins and once it has painted a whole new picture.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    virtual void runbegins(const Program& /*program*/) {}
    virtual void runended(const Program& /*program*/) {}
};

// What the program does, whatever its window: it owns the picture's state, the random
// source, the layout and the map's image, and keeps the rules of the window's events. A
// window turns its platform's events into these calls, in the order they came, puts the
// map where the core says, shows the image when the core presents it, and calls run()
// when the core asks for it.
//
// A click counts where the map was laid out when it came. Its run waits until the window
// has handled the events that came with it, resizes included, so that it paints the whole
// map at the size the window has by then: the core asks the window for a run, runs one
// click a call, and asks again while clicks wait. A close request runs the clicks that
// came before it; no click after it is taken.
class Program {
  public:
    // Runs are paced by `clock`, the window's (or a test's).
    Program(Window& window, MapView& view, Clock& clock);

    // The client area has a new size or scale, `width` x `height` of the window's units:
    // reseeds the random source from the clock, fits the map with the same margin on every
    // side, sizes its image and tells the window where the map goes. The first takes the
    // window's background for the map. The size it has already is no change.
    void resized(int width, int height, Scale scale);
    const Layout& layout() const { return fit; }

    // The desktop's colours have changed: the window's new background shows at once
    // wherever no picture is, and a picture stays as painted.
    void colourschanged();

    // The primary button is pressed, then released, at a point of the window in its own
    // units (those of Layout::place): a click when both are on the map as it was laid out
    // when each came. A press the platform voids (another window took the mouse) has no
    // click.
    void pressed(double x, double y);
    void released(double x, double y);
    void pressvoided() { pressedonmap = false; }
    // A click the platform has paired already, press and release at one point.
    void clicked(double x, double y);
    // The map's own action (an assistive technology's press): a click on the map.
    void activated() { take(); }
    // What the window does when asked for a run: the first waiting click's run.
    void run();
    // The window is asked to close: the clicks that wait, which came before the request,
    // are run now, and no later click is taken.
    void askedtoclose();

    // One whole new picture now, grown on the screen in the order it is painted.
    void generate();
    void observe(RunObserver& observer) { observers.push_back(&observer); }

    const cloud::Cloud& cloud() const { return *state; }
    Random& random() { return source; }
    const PixelBuffer& image() const { return area.image(); }  // the map's, as painted
    Map& drawingarea() { return area; }                        // what a run paints on
    int runs() const { return finished; }  // pictures painted since the window opened

  private:
    void take();

    Window& window;
    Map area;
    Layout fit;
    std::unique_ptr<cloud::Cloud> state = std::make_unique<cloud::Cloud>();
    Random source;
    std::vector<RunObserver*> observers;
    int finished = 0;
    int waiting = 0;  // clicks taken and not yet run
    bool pressedonmap = false;
    bool closed = false;
    bool coloured = false;  // the map has the window's background
};

}  // namespace core
