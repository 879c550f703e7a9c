#pragma once

#include <QWidget>

#include <memory>

#include "canvas.h"
#include "cloud/cloud.h"
#include "shell/random.h"

namespace shell {

// The program's one window: owns the drawing area, the picture's state and the random
// source. Every resize fits the drawing area to the client area and reseeds; every click
// on the drawing area paints a new picture.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    Form1();

    Canvas& map() { return *area; }
    const cloud::Cloud& cloud() const { return *state; }
    Random& random() { return source; }

    void fitmap();
    void generate();

  signals:
    void generated();  // a run has painted a whole new picture

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void usesystemcolours();

    Canvas* area;  // owned by Qt as a child of this window
    std::unique_ptr<cloud::Cloud> state = std::make_unique<cloud::Cloud>();
    Random source;
};

}  // namespace shell
