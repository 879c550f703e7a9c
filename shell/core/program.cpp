#include "program.h"

#include "cloud/generate.h"

namespace core {

Program::Program(Window& window, MapView& view) : window(window), area(window, view, steady) {}

void Program::resized(int width, int height, Scale scale) {
    // A window may hear of one size twice, from its platform and from its toolkit.
    if (width == fit.width && height == fit.height && scale == fit.scale) return;
    source.reseedfromclock();
    fit = core::layout(width, height, scale);
    area.resize(fit.map, fit.imagewidth, fit.imageheight, fit.pixelspertwip);
    window.placemap(fit);
}

void Program::colourschanged(Rgb32 background) {
    area.setbackground(background);
    area.refresh();
}

bool Program::clicked() {
    if (closed) return false;
    return ++queued == 1;
}

bool Program::nextclick() {
    if (queued == 0) return false;
    --queued;
    return true;
}

void Program::generate() {
    cloud::generate(*state, area, source);
    area.finish();
    ++finished;
}

}  // namespace core
