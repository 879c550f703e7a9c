#include "map.h"

#include <algorithm>

namespace core {

void Map::clear() {
    const bool atonce = window.animationsoff();
    const Rgb32 colour = background();
    // A run at full speed shows its first frame only once its cells have covered the
    // image, or a frame has gone by: the clear need go only where no cell is by then.
    if (atonce && drawing.gridcoversimage())
        drawing.clearbeneathcells(colour);
    else
        drawing.clear(colour);
    schedule = {atonce ? Clock::duration::zero() : growth, cloud::paintingsperrun};
    frame = frameat(window.refreshrate());
    // Frames count from the start: the clear shows with the first cells.
    start = lastpresent = clock->now();
    presents = 0;
    filled = allowed = 0;  // the first cell looks at the clock
}

void Map::keeppace() {
    for (;;) {
        const Clock::time_point now = clock->now();
        if (now - lastpresent >= frame) present(now);
        const int due = schedule.dueby(now - start);
        if (filled < due) {
            allowed = std::min(due, filled + fillsperclockcheck);
            return;
        }
        // Ahead of the schedule: nothing to paint before the next frame at the earliest.
        clock->sleepuntil(std::max(lastpresent + frame, start + schedule.dueat(filled)));
    }
}

void Map::finish() {
    Clock::time_point now = clock->now();
    // A run that kept its schedule shows its last cells on the next frame; one that fell
    // behind shows them at once.
    const bool behind = now - start >= schedule.growing;
    if (!behind && presents > 0 && now - lastpresent < frame) {
        clock->sleepuntil(lastpresent + frame);
        now = clock->now();
    }
    present(now);
}

void Map::present(Clock::time_point now) {
    lastpresent = now;
    ++presents;
    const Update& update = drawing.takedirty();
    if (!update.cleared) {
        if (!update.region.empty()) view.present(update.region);
    } else if (!view.presentcleared(*update.cleared, update.region)) {
        const PixelBuffer& all = drawing.image();
        if (all.width > 0 && all.height > 0) view.present({{{0, 0, all.width, all.height}}});
    }
}

void Map::resize(cloud::Extent twips, int width, int height, double pixelspertwip) {
    size = twips;
    drawing.settleclear();  // the picture as it stands, for the new image to keep
    const PixelBuffer& old = drawing.image();
    if (width <= 0 || height <= 0 || (width == old.width && height == old.height)) {
        drawing.attach(old, pixelspertwip, twips);
        return;
    }
    const PixelFormat format = view.pixelformat();
    std::unique_ptr<ImageMemory> memory = view.lendimage(width, height);
    std::vector<Rgb32> own;
    if (memory == nullptr)
        own.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const PixelBuffer image{memory != nullptr ? memory->pixels() : own.data(), width, width, height,
                            format};
    paintall(image, fromxrgb(desktopbackground, format));
    carryover(old, image);  // keep what was drawn
    // Only now is the old image's memory given back.
    lent = std::move(memory);
    pixels = std::move(own);
    drawing.attach(image, pixelspertwip, twips);
}

void Map::refresh() {
    present(clock->now());
}

void Map::setbackground(Rgb32 colour) {
    desktopbackground = colour;
    drawing.paintbackground(background());
}

}  // namespace core
