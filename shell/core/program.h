#pragma once

#include <memory>

#include "cloud/cloud.h"
#include "layout.h"
#include "map.h"
#include "pacing.h"
#include "random.h"
#include "window.h"

namespace core {

// What the program does, whatever its window: it owns the picture's state, the random
// source, the layout and the map's image, and does what each of the window's events asks.
// A window turns its platform's events into these calls, in the order they came, puts the
// map where the core says, and shows the image when the core presents it.
class Program {
  public:
    Program(Window& window, MapView& view);
    // Tests pace runs by a clock of their own.
    void useclock(Clock& clock) { area.useclock(clock); }

    // The client area has a new size or scale, `width` x `height` of the window's units:
    // reseeds the random source from the clock, fits the map with the same margin on every
    // side, sizes its image and tells the window where the map goes. The size it has
    // already is no change.
    void resized(int width, int height, Scale scale);
    const Layout& layout() const { return fit; }

    // The desktop's colours have changed: the map's new background shows at once wherever
    // no picture is, and a picture stays as painted.
    void colourschanged(Rgb32 background);

    // A click on the map. Its run waits until the window has handled the events that came
    // with it, resizes included, so that it paints the whole map at the size the window
    // has by then: true when no other click waits and the window must ask for runs. A
    // click after a close request is not taken.
    bool clicked();
    // Takes the first waiting click, if any, for the window to run.
    bool nextclick();
    int waiting() const { return queued; }
    // The window is asked to close: no later click is taken, and the window runs those
    // that wait, which came before the request, before it closes.
    void closerequested() { closed = true; }

    // One whole new picture, grown on the screen in the order it is painted.
    void generate();

    const cloud::Cloud& cloud() const { return *state; }
    Random& random() { return source; }
    const PixelBuffer& image() const { return area.image(); }  // the map's, as painted
    Map& drawingarea() { return area; }                        // what a run paints on
    int runs() const { return finished; }  // pictures painted since the window opened

  private:
    Window& window;
    SteadyClock steady;
    Map area;
    Layout fit;
    std::unique_ptr<cloud::Cloud> state = std::make_unique<cloud::Cloud>();
    Random source;
    int finished = 0;
    int queued = 0;
    bool closed = false;
};

}  // namespace core
