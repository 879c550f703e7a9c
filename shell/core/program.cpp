#include "program.h"

#include "cloud/generate.h"
#include "fit.h"

namespace core {

Program::Program(Window& window) : area(window, steady) {}

cloud::Extent Program::fitmap(cloud::Extent client, cloud::Extent offset) {
    source.reseedfromclock();
    return fittedmap(client, offset.width, offset.height);
}

void Program::colourschanged(Rgb32 background) {
    area.setbackground(background);
    area.refresh();
}

void Program::generate() {
    cloud::generate(*state, area, source);
    area.finish();
    ++finished;
}

}  // namespace core
