#pragma once

#include <QWidget>

#include "canvas.h"
#include "shell/core/program.h"
#include "shell/core/window.h"

namespace shell {

// The program's one window "Nebulae!": it turns Qt's events into the core's calls, in the
// order they come, and puts the drawing area where the core says. Every resize refits the
// drawing area and reseeds; every click on it paints a new picture once the events that
// came with the click are handled.
//
// Sizes are taken from the window system's own events, one by one: Qt gives the widget
// only the newest of the sizes that waited in the queue, so a click between two resizes
// would be judged against a size it never had. The window, not the map widget, takes the
// mouse, and a click counts where the core had put the map when the click came.
class Form1 : public QWidget, public core::Window {
    Q_OBJECT

  public:
    Form1();

    Canvas& map() { return area; }
    core::Program& program() { return logic; }

    // One whole new picture now, at the map's present size.
    void generate();

  signals:
    void runbegins();  // a run is about to paint
    void generated();  // a run has painted a whole new picture

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // What the core asks of the window.
    void placemap(const core::Layout& layout) override;
    bool animationsoff() override;
    double refreshrate() override;

  private:
    void refit(QSize size);
    void followscale();
    void clicked();
    void runwaiting();
    void askforrun();
    void usesystemcolours();

    // The map widget is built first: the core shows its picture there.
    Canvas area{this, logic};
    core::Program logic{*this, area};
    bool pressedonmap = false;
};

}  // namespace shell
