#pragma once

#include <QWidget>

#include "canvas.h"
#include "shell/core/program.h"
#include "shell/core/window.h"

namespace shell {

// The program's one window "Nebulae!": it turns Qt's events into the core's calls, in the
// order they come, and puts the drawing area where the core says. Every resize refits the
// drawing area and reseeds; the core judges every click and runs it once the events that
// came with the click are handled, through a queued call.
//
// Sizes are taken from the window system's own events, one by one: Qt gives the widget
// only the newest of the sizes that waited in the queue, so a click between two resizes
// would be judged against a size it never had. The window, not the map widget, takes the
// mouse, so the core sees every press and release at the point it came.
class Form1 : public QWidget, public core::Window, core::RunObserver {
    Q_OBJECT

  public:
    Form1() : Form1(steady) {}
    explicit Form1(core::Clock& clock);  // runs paced by another clock (a test's)

    Canvas& map() { return area; }
    core::Program& program() { return logic; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // What the core asks of the window.
    void placemap(const core::Layout& layout) override;
    void askforrun() override;
    core::Rgb32 background() override { return area.background().rgb(); }
    bool animationsoff() override;
    double refreshrate() override;

  private:
    void refit(QSize size);
    void followscale();
    void runbegins(const core::Program&) override { followscale(); }
    void usesystemcolours();

    core::SteadyClock steady;
    // The map widget is built first: the core shows its picture there.
    Canvas area{this, logic};
    core::Program logic;
};

}  // namespace shell
