#pragma once

#include <optional>

#include "cellgrid.h"
#include "changes.h"
#include "clearing.h"
#include "pixels.h"

namespace core {

// What a present shows: the pixels painted since the last one and, where the whole image
// was cleared since, the clear's colour beneath them.
struct Update {
    PixelRegion region;
    std::optional<Rgb32> cleared;
};

// What the drawing area does with pixels, on any platform: rectangles in twips become the
// device pixels they touch, painted straight into the map's backing image; it keeps track
// of what was painted since the picture last reached the screen.
class Drawing {
  public:
    Drawing() { handed.region.rects.reserve(2 * cloud::cells + 2); }  // a present's bands, mostly

    // Paint into this image from now on, at this many device pixels per twip, the run's
    // cells spanning `cells` twips: each cell's pixels are worked out once here. A clear
    // put off on the image before is dropped: settle it first where that image is kept.
    void attach(const PixelBuffer& image, double pixelspertwip, cloud::Extent cells);
    const PixelBuffer& image() const { return buffer; }

    // The whole image in one colour; a run starts here.
    void clear(Rgb32 colour);
    // The picture clear(colour) and the cells painted after it give, without painting the
    // pixels the cells paint over if they cover the image (see gridcoversimage) by the
    // next present: a run at full speed, which presents before its end only if it
    // outlasts a frame. Then the clear goes, at that present, wherever no cell has been
    // painted since.
    void clearbeneathcells(Rgb32 colour);
    // The put-off clear now, wherever no cell has been painted since: before the image is
    // read other than by a present (a present does this itself).
    void settleclear() { clearing.settle(buffer, grid); }

    // Fills every device pixel the rectangle touches, edge and inside alike, so that
    // neighbouring cells leave no gap; a shared edge pixel goes to the cell painted later.
    void fill(float left, float top, float width, float height, Rgb32 rgb);
    // The same for cell (x, y) of the grid, 1-based, from the pixels attach worked out:
    // the very pixels fill gives the rectangle setpoint gives the cell. The per-cell path:
    // a run comes here 66,051 times.
    void fillcell(int x, int y, Rgb32 rgb) {
        const PixelSpan across = grid.columns[x], down = grid.rows[y];
        if (across.empty() || down.empty()) return;
        clearing.cell(x, y);
        changes.cell(y, across);
        paint(buffer, across.from, down.from, across.to, down.to, rgb);  // last: no registers
    }
    // Whether the cells together cover every pixel of the image.
    bool gridcoversimage() const { return grid.covers; }

    // What was painted since the last present, forgotten as it is handed over; valid until
    // the next call. After a clear, only the cells painted since, over the clear's colour.
    const Update& takedirty();

    // The background in a new colour wherever no picture is (the desktop's colours have
    // changed): a picture, from the last clear on, stays as it was painted.
    void paintbackground(Rgb32 colour);

  private:
    PixelBuffer buffer;
    double scale = 0;  // device pixels per twip
    CellGrid grid;
    Changes changes;
    Clearing clearing;
    Update handed;  // the last present's
    // The picture covers [0, picturewidth) x [0, pictureheight) of the image: all of it
    // once a run has cleared it, less where the image has grown since.
    int picturewidth = 0, pictureheight = 0;
};

}  // namespace core
