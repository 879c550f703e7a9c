#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cellgrid.h"

namespace core {

// The clear that starts a run: painted over the whole image at once, or put off until the
// next present and painted then only where no cell has been painted since (a run at full
// speed, whose cells cover the image by then).
class Clearing {
  public:
    enum class State {
        none,     // no clear since the last present
        painted,  // the whole image cleared since the last present: a present hands its colour
        putoff,   // to be painted at the next present, beneath the cells painted since
    };

    void clearednow(Rgb32 clearcolour) { state = State::painted, colour = clearcolour; }
    void putoff(Rgb32 clearcolour);
    // Cell (x, y) is painted: a put-off clear does not go there. Every cell painted writes
    // its mark, cheaper than asking first.
    void cell(int x, int y) { marks[y][x] = 1; }
    // The put-off clear now, on every pixel of `image` that no cell painted since it was
    // put off covers.
    void settle(const PixelBuffer& image, const CellGrid& grid) {
        if (state == State::putoff) paintbeneathcells(image, grid);
    }
    // The colour of a clear painted since the last present, forgotten as it is handed.
    std::optional<Rgb32> take();
    // Forgets the clear: the image it was meant for is gone, or is shown whole.
    void forget() { state = State::none; }

  private:
    void paintbeneathcells(const PixelBuffer& image, const CellGrid& grid);
    void findgaps(const CellGrid& grid, int first, int end, int width);

    State state = State::none;
    Rgb32 colour = 0;
    // The cells painted since the clear was put off hold 1.
    std::array<std::array<std::uint8_t, cloud::cells + 1>, cloud::cells + 1> marks{};
    std::vector<PixelSpan> gaps;  // a pixel row's spans that no painted cell covers
};

}  // namespace core
