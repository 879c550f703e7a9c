#pragma once

#include <memory>

#include "cloud/cloud.h"
#include "map.h"
#include "pacing.h"
#include "random.h"
#include "window.h"

namespace core {

// What the program does, whatever its window: it owns the picture's state, the random
// source and the map's image, and does what each of the window's events asks. A window
// turns its platform's events into these calls, gives the map its sizes in twips and
// pixels, and shows the image when the core presents it.
class Program {
  public:
    explicit Program(Window& window);
    // Tests pace runs by a clock of their own.
    void useclock(Clock& clock) { area.useclock(clock); }

    // A resize of the client area: reseeds the random source from the clock, then gives
    // the size for the map at its offset (both in twips), the same margin on every side.
    cloud::Extent fitmap(cloud::Extent client, cloud::Extent offset);
    // The map has taken a size, in twips and in device pixels.
    void mapresized(cloud::Extent size, int width, int height, double pixelspertwip) {
        area.resize(size, width, height, pixelspertwip);
    }
    // The desktop's colours have changed: the map's new background shows at once wherever
    // no picture is, and a picture stays as painted.
    void colourschanged(Rgb32 background);
    // A click: one whole new picture, grown on the screen in the order it is painted.
    void generate();

    const cloud::Cloud& cloud() const { return *state; }
    Random& random() { return source; }
    Map& map() { return area; }
    const Map& map() const { return area; }
    int runs() const { return finished; }  // pictures painted since the window opened

  private:
    SteadyClock steady;
    Map area;
    std::unique_ptr<cloud::Cloud> state = std::make_unique<cloud::Cloud>();
    Random source;
    int finished = 0;
};

}  // namespace core
