#pragma once

#include "drawing.h"

namespace core {

// What the core asks of the window it runs in: the platform's side of a run.
class Window {
  public:
    virtual ~Window() = default;
    // Shows these device pixels of the map's image on the screen now, without giving the
    // event loop a turn.
    virtual void present(const PixelRegion& pixels) = 0;
    // Whether the desktop asks for no animation: a run then paints at full speed. Asked
    // at the start of every run, so a change counts from the next click.
    virtual bool animationsoff() = 0;
    // The display's refresh rate in hertz; 0 where the platform tells none.
    virtual double refreshrate() = 0;
};

}  // namespace core
