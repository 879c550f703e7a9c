#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "cloud/cloud.h"
#include "pixels.h"

namespace core {

// The pixels [from, to) along one side that a span of twips touches, its partly covered
// pixels included, cut off at `limit`.
struct PixelSpan {
    int from = 0, to = 0;
    bool empty() const { return from >= to; }
};
PixelSpan pixelspan(float start, float length, double pixelspertwip, int limit);

// Every pixel of an image in one colour.
void paintall(const PixelBuffer& image, Rgb32 colour);

// Copies what two images share, from the top-left corner: a drawing area that changes its
// size keeps what was drawn.
void carryover(const PixelBuffer& from, const PixelBuffer& to);

// What the drawing area does with pixels, on any platform: rectangles in twips become the
// device pixels they touch, painted straight into the map's backing image; it keeps track
// of what was painted since the picture last reached the screen.
class Drawing {
  public:
    Drawing() { forgetdirty(); }

    // Paint into this image from now on, at this many device pixels per twip. A clear put
    // off on the image before is dropped: settle it first where that image is kept.
    void attach(const PixelBuffer& image, double pixelspertwip);
    // The run's cells span this many twips: each cell's pixels, worked out once here.
    void setgrid(cloud::Extent size);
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
    void settleclear();

    // Fills every device pixel the rectangle touches, edge and inside alike, so that
    // neighbouring cells leave no gap; a shared edge pixel goes to the cell painted later.
    void fill(float left, float top, float width, float height, Rgb32 rgb);
    // The same for cell (x, y) of the grid, 1-based, from the pixels setgrid worked out:
    // the very pixels fill gives the rectangle setpoint gives the cell.
    void fillcell(int x, int y, Rgb32 rgb);
    // Whether the cells together cover every pixel of the image.
    bool gridcoversimage() const { return covers; }

    // What was painted since the last present, forgotten as it is handed over; valid until
    // the next call. After a clear, only the cells painted since: see handedclear.
    const PixelRegion& takedirty();
    // The colour of a clear since the present before the last takedirty, if there was
    // one: the whole image is then that colour with the region over it.
    std::optional<Rgb32> handedclear() const { return handedclearcolour; }

    // The background in a new colour wherever no picture is (the desktop's colours have
    // changed): a picture, from the last clear on, stays as it was painted.
    void paintbackground(Rgb32 colour);

  private:
    void paint(int x0, int y0, int x1, int y1, Rgb32 rgb);
    void markdirty(int x0, int y0, int x1, int y1);
    void maketables();
    void forgetdirty();
    const std::vector<PixelSpan>& uncovered(int first, int end);  // of cell rows [first, end)

    PixelBuffer buffer;
    double scale = 0;  // device pixels per twip
    cloud::Extent grid;

    // Cell x covers pixel columns columns[x], cell row y pixel rows rows[y].
    std::array<PixelSpan, cloud::cells + 1> columns{}, rows{};
    bool covers = false;

    // Painted since the last present: the columns cells painted in each cell row, and
    // other rectangles' columns by pixel row; or the whole image.
    std::array<PixelSpan, cloud::cells + 1> dirtyrows;
    std::vector<PixelSpan> dirtypixelrows;  // one a pixel row
    int firstdirtyrow = 0, lastdirtyrow = -1;
    bool whole = false;
    std::optional<Rgb32> clearcolour;  // a clear since the last present
    PixelRegion handed;                // the last present's
    std::optional<Rgb32> handedclearcolour;

    // A clear put off until the next present; the cells painted since it was put off
    // hold 1 (every cell painted writes its mark, cheaper than asking first).
    bool clearpending = false;
    Rgb32 pendingcolour = 0;
    std::array<std::array<std::uint8_t, cloud::cells + 1>, cloud::cells + 1> painted{};
    std::vector<PixelSpan> gaps;  // a pixel row's spans that no painted cell covers
    // The picture covers [0, picturewidth) x [0, pictureheight) of the image: all of it
    // once a run has cleared it, less where the image has grown since.
    int picturewidth = 0, pictureheight = 0;
};

}  // namespace core
