#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "shell/core/program.h"
#include "shell/core/window.h"

namespace shell {

class WaylandScreen;
class X11Screen;

// The borderless drawing area `map`, placed and sized by the core. The core paints cells
// straight into an image of the map's size in device pixels; paintEvent only copies that
// image to the screen, so the picture survives being covered. While a run paints, the
// core presents it once a display frame, without the event loop getting a turn: input
// waits in the queue until the run ends. On X the map is a window of its own, exactly the
// image's size in device pixels, which the program paints itself (see X11Screen) from memory
// it shares with the X server; on Wayland, a surface of its own (see WaylandScreen). Where
// the program cannot paint the map's pixels itself, Qt paints the map.
class Canvas : public QWidget, public core::MapView {
    Q_OBJECT

  public:
    Canvas(QWidget* parent, core::Program& program);
    ~Canvas() override;

    QImage image() const;  // the map's picture as it stands, not a copy
    QColor background() const { return palette().color(backgroundRole()); }

    // Shows these pixels of the image at once.
    void present(const core::PixelRegion& pixels) override;
    bool presentcleared(core::Rgb32 colour, const core::PixelRegion& pixels) override;
    std::unique_ptr<core::ImageMemory> lendimage(int width, int height) override;
    // Whether the map's pixels go to the screen straight, not through Qt's painting.
    bool paintsitself() const;

  signals:
    void clicked();            // by an assistive technology; the window takes the mouse's clicks
    void backgroundchanged();  // a new palette (the desktop's scheme changed)
    void presented(qint64 pixels);  // copied to the screen, for whoever measures

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    qreal ratio() const { return program.layout().scale.ratio; }
    bool onx11() const;  // the map is its own X window, shown
    void placewindow();

    core::Program& program;
    std::unique_ptr<X11Screen> x11;          // on an X server
    std::unique_ptr<WaylandScreen> wayland;  // on a Wayland compositor
};

}  // namespace shell
