#include "form1.h"

#include <QEvent>

#include "cloud/generate.h"
#include "shell/fit.h"
#include "shell/twips.h"
#include "syscolours.h"

namespace shell {

Form1::Form1() : area(new Canvas(this)) {
    setWindowTitle(QStringLiteral("Nebulae!"));
    usesystemcolours();
    setAutoFillBackground(true);

    area->move(topixels(mapmargin), topixels(mapmargin));
    area->setsize(mapwidth, mapheight);
    resize(topixels(clientwidth), topixels(clientheight));

    connect(area, &Canvas::clicked, this, &Form1::generate);
}

// The margin shows the 3-D face colour; the drawing area's background (and foreground)
// follows this palette, since the area sets none of its own.
void Form1::usesystemcolours() {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, systemcolour(SystemColour::buttonface));
    colours.setColor(QPalette::Base, systemcolour(SystemColour::windowbackground));
    colours.setColor(QPalette::Text, systemcolour(SystemColour::windowtext));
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
    source.reseedfromclock();
    const QPointF offset = area->offset();
    const cloud::Extent client{totwips(width()), totwips(height())};
    const cloud::Extent fitted =
        fittedmap(client, static_cast<float>(offset.x()), static_cast<float>(offset.y()));
    area->setsize(fitted.width, fitted.height);
}

void Form1::generate() {
    cloud::generate(*state, *area, source);
    area->present();
    emit generated();
}

}  // namespace shell
