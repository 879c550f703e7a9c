#pragma once

#include <QWidget>

#include "canvas.h"
#include "cloud/cloud.h"
#include "shell/core/program.h"
#include "shell/core/random.h"
#include "shell/core/window.h"

namespace shell {

// The program's one window "Nebulae!": it turns Qt's events into the core's calls. Every
// resize fits the drawing area to the client area and reseeds; every click on the drawing
// area paints a new picture.
class Form1 : public QWidget, public core::Window {
    Q_OBJECT

  public:
    Form1();

    Canvas& map() { return *area; }
    core::Program& program() { return logic; }
    const cloud::Cloud& cloud() const { return logic.cloud(); }
    core::Random& random() { return logic.random(); }

    void fitmap();
    void generate();

  signals:
    void generated();  // a run has painted a whole new picture

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

    // What the core asks of the window.
    void present(const core::PixelRegion& pixels) override;
    bool animationsoff() override;
    double refreshrate() override;

  private:
    void usesystemcolours();

    core::Program logic{*this};
    Canvas* area;  // owned by Qt as a child of this window
};

}  // namespace shell
