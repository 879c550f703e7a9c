#pragma once

#include <memory>
#include <vector>

#include "cloud/cloud.h"
#include "drawing.h"
#include "pacing.h"
#include "window.h"

namespace core {

// The drawing area a run paints on, paced: its extent in twips, its image in device
// pixels, and the run's schedule. Cell k of a run is not painted before k / 66,051 of
// the growth time has passed; once a display frame has passed the picture goes to the
// screen; a run ahead of its schedule sleeps until the next frame, and one behind it
// paints as fast as it can. The event loop gets no turn meanwhile.
class Map {
  public:
    Map(Window& window, MapView& view, Clock& clock) : window(window), view(view), clock(&clock) {}

    // What a run calls.
    cloud::Extent extent() const { return size; }
    void clear();
    void fill(float left, float top, float width, float height, cloud::Colour colour) {
        if (filled == allowed) keeppace();
        ++filled;
        drawing.fill(left, top, width, height, pixelof(colour, image().format));
    }
    // The run's cells come here, by their place in the grid (a rectangle for any other
    // caller comes to fill).
    void fillcell(int x, int y, cloud::Colour colour) {
        if (filled == allowed) keeppace();
        ++filled;
        drawing.fillcell(x, y, pixelof(colour, image().format));
    }
    // The run's last cell is painted: show the whole picture, on the next frame if the
    // run kept to its schedule, at once if it fell behind.
    void finish();

    // The map has taken a new size: `size` twips, `width` x `height` device pixels. A new
    // image, in memory the view lends where it lends any, keeps what the old one shares
    // with it and shows the background elsewhere; an empty map (a minimised window) keeps
    // its picture for when it comes back.
    void resize(cloud::Extent size, int width, int height, double pixelspertwip);
    // The desktop's window background colour (0xAARRGGBB), for a clear and wherever no
    // picture is.
    void setbackground(Rgb32 colour);
    // Shows the whole image now, outside a run (a new background, say).
    void refresh();

    // In the view's pixel format.
    const PixelBuffer& image() const { return drawing.image(); }

  private:
    // The desktop's background in the image's format.
    Rgb32 background() const { return fromxrgb(desktopbackground, image().format); }
    void keeppace();
    void present(Clock::time_point now);

    Window& window;
    MapView& view;
    Clock* clock;
    cloud::Extent size;
    // The image's memory: the view's, or where it lends none, the core's own.
    std::unique_ptr<ImageMemory> lent;
    std::vector<Rgb32> pixels;
    Drawing drawing;                       // paints into the image, in the view's format
    Rgb32 desktopbackground = 0xFFFFFFFF;  // as the desktop gave it, 0xAARRGGBB

    // The run under way.
    Schedule schedule;
    Clock::time_point start{};
    Clock::duration frame{};
    Clock::time_point lastpresent{};
    int presents = 0;  // of this run
    int filled = 0;    // cells painted so far
    int allowed = 0;   // cells that may be painted before the next look at the clock
};

// Cells painted between looks at the clock: reading it on every fill would cost more
// than the fill, and a frame is still noticed within a fraction of itself.
inline constexpr int fillsperclockcheck = 512;

}  // namespace core
