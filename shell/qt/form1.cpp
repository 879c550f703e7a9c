#include "form1.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include "animations.h"
#include "shell/core/layout.h"
#include "shell/core/twips.h"
#include "syscolours.h"

namespace shell {

Form1::Form1() {
    setWindowTitle(QStringLiteral("Nebulae!"));
    usesystemcolours();
    setAutoFillBackground(true);
    logic.colourschanged(area.background().rgb());

    resize(core::topixels(core::clientwidth), core::topixels(core::clientheight));
    refit(size());  // a hidden window hears of its size only when it shows

    connect(&area, &Canvas::clicked, this, &Form1::clicked);
    connect(&area, &Canvas::backgroundchanged, this,
            [this] { logic.colourschanged(area.background().rgb()); });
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

void Form1::refit(QSize size) {
    logic.resized(size.width(), size.height(), {core::standarddpi, devicePixelRatioF()});
}

// The screen's pixel ratio can change without a resize (the window moved to another
// screen): the map follows when Qt says so, or at the latest at the next run.
void Form1::followscale() {
    const core::Layout& layout = logic.layout();
    if (devicePixelRatioF() != layout.scale.ratio) refit({layout.width, layout.height});
}

void Form1::resizeEvent(QResizeEvent* event) {
    refit(event->size());
}

// The window system's sizes, each in its turn (see the class's comment).
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Resize) {
        refit(static_cast<QResizeEvent*>(event)->size());
    }
    return QWidget::eventFilter(watched, event);
}

// A press and a release of the primary button, both on the map, is a click; a double
// click's second press comes here too, so it counts as a click of its own.
void Form1::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedonmap = logic.layout().place.contains(event->position().x(), event->position().y());
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedonmap) return;
    pressedonmap = false;
    if (logic.layout().place.contains(event->position().x(), event->position().y())) clicked();
}

bool Form1::event(QEvent* event) {
    switch (event->type()) {
        // The desktop's colour scheme changed while the program runs: take its colours at
        // once. Qt announces a new application palette here, not in changeEvent().
        case QEvent::ApplicationPaletteChange:
        case QEvent::ThemeChange:
            usesystemcolours();
            break;
        case QEvent::ScreenChangeInternal:
            followscale();
            break;
        case QEvent::WinIdChange:
            if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void Form1::placemap(const core::Layout& layout) {
    const core::Place& place = layout.place;
    area.setGeometry(place.left, place.top, place.width, place.height);
}

// A click's run comes once Qt has handled what is already queued behind it, resizes among
// them, so the picture is painted whole at the size the window is left with.
void Form1::clicked() {
    if (logic.clicked()) askforrun();
}

void Form1::askforrun() {
    QMetaObject::invokeMethod(this, &Form1::runwaiting, Qt::QueuedConnection);
}

// One run a turn of the event loop: what comes during a run is handled before the next.
void Form1::runwaiting() {
    if (!logic.nextclick()) return;
    generate();
    if (logic.waiting() > 0) askforrun();
}

// Clicks that came before the close request still have their runs; none after it does.
void Form1::closeEvent(QCloseEvent* event) {
    logic.closerequested();
    while (logic.nextclick()) generate();
    event->accept();
}

void Form1::generate() {
    followscale();
    emit runbegins();
    logic.generate();
    emit generated();
}

bool Form1::animationsoff() {
    return desktopanimationsoff();
}

double Form1::refreshrate() {
    const QScreen* shown = screen();
    return shown != nullptr ? shown->refreshRate() : 0;
}

}  // namespace shell
