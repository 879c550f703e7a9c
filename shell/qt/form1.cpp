#include "form1.h"

#include "cloud/generate.h"
#include "shell/fit.h"
#include "shell/twips.h"
#include "syscolours.h"

namespace shell {

Form1::Form1() : area(new Canvas(this)) {
    setWindowTitle(QStringLiteral("Nebulae!"));

    QPalette colours = palette();
    colours.setColor(QPalette::Window, systemcolour(SystemColour::buttonface));
    colours.setColor(QPalette::Base, systemcolour(SystemColour::windowbackground));
    colours.setColor(QPalette::Text, systemcolour(SystemColour::windowtext));
    setPalette(colours);
    setAutoFillBackground(true);

    area->move(topixels(mapmargin), topixels(mapmargin));
    area->setsize(mapwidth, mapheight);
    resize(topixels(clientwidth), topixels(clientheight));

    connect(area, &Canvas::clicked, this, &Form1::generate);
}

void Form1::resizeEvent(QResizeEvent*) {
    fitmap();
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
