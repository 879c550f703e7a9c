#pragma once

#include <QImage>
#include <QWidget>

#include <chrono>

#include "cloud/cloud.h"
#include "twips.h"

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
    void fill(float left, float top, float width, float height, cloud::Colour colour);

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
    void paint(int x0, int y0, int x1, int y1, std::uint32_t rgb);  // device pixels
    void markdirty(int x0, int y0, int x1, int y1);
    void presentifdue();

    QImage backing;
    // The image's pixels and layout, cached so that a fill touches nothing else.
    std::uint32_t* pixels = nullptr;
    qsizetype stride = 0;  // pixels per scan line
    int pixelwidth = 0;
    int pixelheight = 0;
    double pixelspertwip = 0;
    // The picture covers [0, paintedwidth) x [0, paintedheight) of the image since a run
    // cleared it; the rest shows the background.
    int paintedwidth = 0, paintedheight = 0;

    // Device pixels painted since the last present: [dirtyx0, dirtyx1) x [dirtyy0, dirtyy1).
    int dirtyx0 = 0, dirtyy0 = 0, dirtyx1 = 0, dirtyy1 = 0;
    unsigned fillssincecheck = 0;
    std::chrono::steady_clock::time_point lastpresent{};

    bool pressed = false;
};

}  // namespace shell
