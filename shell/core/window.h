#pragma once

#include <memory>

#include "layout.h"
#include "pixels.h"

namespace core {

// What the core asks of the window it runs in: the platform's side of the program.
class Window {
  public:
    virtual ~Window() = default;
    // Puts the map widget at `layout.place`, in the window's units: the core has fitted
    // the map to the client area and sized its image.
    virtual void placemap(const Layout& layout) = 0;
    // Calls Program::run once, after the events that are already queued, resizes among
    // them, so that the run paints the whole map at the size the window is left with.
    // Asked again as long as clicks wait.
    virtual void askforrun() = 0;
    // The map's background: the desktop's window background colour as it is now. Asked as
    // the map is first laid out, and whenever the window says its colours changed.
    virtual Rgb32 background() = 0;
    // Whether the desktop asks for no animation: a run then paints at full speed. Asked
    // at the start of every run, so a change counts from the next click.
    virtual bool animationsoff() = 0;
    // The display's refresh rate in hertz; 0 where the platform tells none.
    virtual double refreshrate() = 0;
};

// Memory a view lends for the map's image: width x height words, rows packed. The view
// presents from it; it is given back (destroyed) once a newer image has taken what it
// keeps, or with the core. What it needs of the view must outlive the core.
class ImageMemory {
  public:
    virtual ~ImageMemory() = default;
    virtual Rgb32* pixels() = 0;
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
    // `colour` is in the view's pixel format.
    virtual bool presentcleared(Rgb32 /*colour*/, const PixelRegion& /*pixels*/) { return false; }
    // Memory for the map's next image, say memory the view shares with its display
    // server; null, and the core keeps the image in memory of its own.
    virtual std::unique_ptr<ImageMemory> lendimage(int /*width*/, int /*height*/) {
        return nullptr;
    }
    // How the view stores a pixel: the core paints the image so. A view keeps one format.
    virtual PixelFormat pixelformat() const { return PixelFormat::xrgb; }
};

}  // namespace core
