#pragma once

#include <QImage>
#include <QWidget>

#include "cloud/cloud.h"
#include "shell/core/program.h"
#include "shell/core/twips.h"

namespace shell {

// The borderless drawing area `map`. The core paints cells straight into an image of the
// widget's size at the screen's device pixel ratio; paintEvent only copies that image to
// the screen, so the picture survives being covered. While a run paints, the core
// presents it once a display frame, without the event loop getting a turn: input waits
// in the queue until the run ends.
class Canvas : public QWidget {
    Q_OBJECT

  public:
    Canvas(QWidget* parent, core::Program& program);

    cloud::Extent extent() const { return program.map().extent(); }  // in twips
    void setsize(float width, float height);                         // never negative
    QPointF offset() const;                                          // left and top, in twips

    // Gives the core an image of the widget's size in device pixels, if it has another.
    void fitimage();
    // Shows these pixels of the image at once, and no others.
    void present(const core::PixelRegion& pixels);

    QImage image() const;  // the map's picture as it stands, not a copy
    QColor background() const { return palette().color(backgroundRole()); }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    core::Program& program;
    qreal ratio = 1;  // device pixels per pixel of the image the core paints
    bool pressed = false;
};

}  // namespace shell
