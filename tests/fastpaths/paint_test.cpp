// A fill covers exactly the device pixels its rectangle touches, whatever the size of
// the rectangle: cells up to 16 pixels across take paths of their own.

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

#include "shell/canvas.h"

namespace {

// Every rectangle of 1 to 17 pixels across and 1 to 9 down, each side of every width and
// height where the painting changes its way, at a few offsets including the image's right
// and bottom edges, over pixels painted before.
TEST(Paint, FillCoversExactlyTheRectangleAtEverySmallSize) {
    shell::Canvas map(nullptr);
    map.resize(40, 20);
    map.clear();  // sizes the image
    const QImage& image = map.image();
    const double pixelspertwip = map.devicePixelRatioF() / shell::twipsperpixel;
    const QRgb mark = qRgb(200, 10, 90), under = qRgb(1, 2, 3);
    const int width = image.width(), height = image.height();
    ASSERT_GE(width, 40);
    ASSERT_GE(height, 20);
    for (int w = 1; w <= 17; ++w) {
        for (int h = 1; h <= 9; ++h) {
            for (const auto& [x0, y0] : {std::pair{0, 0}, {5, 7}, {width - w, height - h}}) {
                map.clear();
                map.fill(0, 0, 40 * 15, 20 * 15, cloud::pack(1, 2, 3));
                // Twips chosen to land on the pixel grid, so the rectangle is [x0, x0 + w).
                const auto twips = [&](int pixels) {
                    return static_cast<float>(pixels / pixelspertwip);
                };
                map.fill(twips(x0), twips(y0), twips(w), twips(h), cloud::pack(200, 10, 90));
                int wrong = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                        wrong += image.pixel(x, y) != (inside ? mark : under);
                    }
                EXPECT_EQ(wrong, 0) << w << "x" << h << " at " << x0 << ", " << y0;
            }
        }
    }
}

}  // namespace
