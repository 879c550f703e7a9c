#include "program.h"

#include "cloud/generate.h"

namespace core {

Program::Program(Window& window, MapView& view, Clock& clock)
    : window(window), area(window, view, clock) {}

void Program::resized(int width, int height, Scale scale) {
    // A window may hear of one size twice, from its platform and from its toolkit.
    if (width == fit.width && height == fit.height && scale == fit.scale) return;
    if (!coloured) area.setbackground(window.background());
    coloured = true;
    source.reseedfromclock();
    fit = core::layout(width, height, scale);
    area.resize(fit.map, fit.imagewidth, fit.imageheight, fit.pixelspertwip);
    window.placemap(fit);
}

void Program::colourschanged() {
    area.setbackground(window.background());
    coloured = true;
    area.refresh();
}

void Program::pressed(double x, double y) {
    pressedonmap = fit.place.contains(x, y);
}

void Program::released(double x, double y) {
    const bool click = pressedonmap && fit.place.contains(x, y);
    pressedonmap = false;
    if (click) take();
}

void Program::clicked(double x, double y) {
    pressed(x, y);
    released(x, y);
}

void Program::take() {
    if (closed) return;
    if (++waiting == 1) window.askforrun();
}

// One run a call: what comes during a run is handled before the next.
void Program::run() {
    if (waiting == 0) return;
    --waiting;
    generate();
    if (waiting > 0) window.askforrun();
}

void Program::askedtoclose() {
    closed = true;
    for (; waiting > 0; --waiting) generate();
}

void Program::generate() {
    for (RunObserver* observer : observers) observer->runbegins(*this);
    cloud::generate(*state, area, source);
    area.finish();
    ++finished;
    for (RunObserver* observer : observers) observer->runended(*this);
}

}  // namespace core
