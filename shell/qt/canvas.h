#pragma once

#include <QImage>
#include <QWidget>

#include "cloud/cloud.h"
#include "shell/drawing.h"
#include "shell/twips.h"

namespace shell {

// The borderless drawing area. Cells are painted straight into a backing image of the
// widget's size at the screen's device pixel ratio; paintEvent only copies that image
// to the screen, so the picture survives being covered. While a run paints, the image
// reaches the screen at most once per display frame, without ever giving the event
// loop a turn: input waits in the queue until the run ends.
class Canvas : public QWidget {
    Q_OBJECT

  public:
    explicit Canvas(QWidget* parent);

    // The operations a run paints with, in twips.
    cloud::Extent extent() const { return {totwips(width()), totwips(height())}; }
    void clear();
    void fill(float left, float top, float width, float height, cloud::Colour colour) {
        if (drawing.fill(left, top, width, height, colour)) present();
    }

    // Shows what was painted since the last present, at once.
    void present();

    void setsize(float width, float height);  // never negative
    QPointF offset() const;                   // left and top, in twips

    const QImage& image() const { return backing; }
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
    void fitimage();  // the backing image to the widget's size and pixel ratio

    QImage backing;
    Drawing drawing;  // paints into backing
    bool pressed = false;
};

}  // namespace shell
