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

Form1::Form1(core::Clock& clock) : logic(*this, area, clock) {
    setWindowTitle(QStringLiteral("Nebulae!"));
    usesystemcolours();
    setAutoFillBackground(true);

    resize(core::topixels(core::clientwidth), core::topixels(core::clientheight));
    refit(size());  // a hidden window hears of its size only when it shows

    logic.observe(*this);
    connect(&area, &Canvas::clicked, this, [this] { logic.activated(); });
    connect(&area, &Canvas::backgroundchanged, this, [this] { logic.colourschanged(); });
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

// The primary button's presses and releases; a double click's second press comes here
// too, so it counts as a click of its own.
void Form1::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        logic.pressed(event->position().x(), event->position().y());
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        logic.released(event->position().x(), event->position().y());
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

// After what Qt has queued already, resizes among them.
void Form1::askforrun() {
    QMetaObject::invokeMethod(
        this, [this] { logic.run(); }, Qt::QueuedConnection);
}

void Form1::closeEvent(QCloseEvent* event) {
    logic.askedtoclose();
    event->accept();
}

bool Form1::animationsoff() {
    return desktopanimationsoff();
}

double Form1::refreshrate() {
    const QScreen* shown = screen();
    return shown != nullptr ? shown->refreshRate() : 0;
}

}  // namespace shell
