#include "form1.h"

#include <QEvent>
#include <QScreen>

#include "animations.h"
#include "shell/core/fit.h"
#include "shell/core/twips.h"
#include "syscolours.h"

namespace shell {

Form1::Form1() : area(new Canvas(this, logic)) {
    setWindowTitle(QStringLiteral("Nebulae!"));
    usesystemcolours();
    setAutoFillBackground(true);

    area->move(core::topixels(core::mapmargin), core::topixels(core::mapmargin));
    area->setsize(core::mapwidth, core::mapheight);
    resize(core::topixels(core::clientwidth), core::topixels(core::clientheight));

    connect(area, &Canvas::clicked, this, &Form1::generate);
}

// The margin shows the 3-D face colour; the drawing area's background (and foreground)
// follows this palette, since the area sets none of its own.
void Form1::usesystemcolours() {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, systemcolour(core::SystemColour::buttonface));
    colours.setColor(QPalette::Base, systemcolour(core::SystemColour::windowbackground));
    colours.setColor(QPalette::Text, systemcolour(core::SystemColour::windowtext));
    setPalette(colours);
}

void Form1::resizeEvent(QResizeEvent*) {
    fitmap();
}

// The desktop's colour scheme changed while the program runs: take its colours at once.
// Qt announces a new application palette through event(), not changeEvent().
bool Form1::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange) {
        usesystemcolours();
    }
    return QWidget::event(event);
}

void Form1::fitmap() {
    const cloud::Extent client{core::totwips(width()), core::totwips(height())};
    const QPointF offset = area->offset();
    const cloud::Extent fitted =
        logic.fitmap(client, {static_cast<float>(offset.x()), static_cast<float>(offset.y())});
    area->setsize(fitted.width, fitted.height);
}

void Form1::generate() {
    area->fitimage();  // the screen may have changed its pixel ratio since the last run
    logic.generate();
    emit generated();
}

void Form1::present(const core::PixelRegion& pixels) {
    area->present(pixels);
}

bool Form1::animationsoff() {
    return desktopanimationsoff();
}

double Form1::refreshrate() {
    const QScreen* shown = screen();
    return shown != nullptr ? shown->refreshRate() : 0;
}

}  // namespace shell
