#pragma once

#include "drawing.h"
#include "layout.h"

namespace core {

// What the core asks of the window it runs in: the platform's side of the program.
class Window {
  public:
    virtual ~Window() = default;
    // Puts the map widget at `layout.place`, in the window's units: the core has fitted
    // the map to the client area and sized its image.
    virtual void placemap(const Layout& layout) = 0;
    // Whether the desktop asks for no animation: a run then paints at full speed. Asked
    // at the start of every run, so a change counts from the next click.
    virtual bool animationsoff() = 0;
    // The display's refresh rate in hertz; 0 where the platform tells none.
    virtual double refreshrate() = 0;
};

// The window's map widget, where the map's image reaches the screen.
class MapView {
  public:
    virtual ~MapView() = default;
    // Shows these device pixels of the image on the screen now, without giving the event
    // loop a turn.
    virtual void present(const PixelRegion& pixels) = 0;
    // The same after a clear: the whole map in `colour`, these pixels of the image over
    // it. A view that can fill on the screen itself sends no pixels for the clear (at 8K
    // they are 133 MB); one that cannot says false, and the whole image is presented.
    virtual bool presentcleared(Rgb32 /*colour*/, const PixelRegion& /*pixels*/) { return false; }
};

}  // namespace core
