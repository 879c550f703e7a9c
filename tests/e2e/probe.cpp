// nebulae_probe: the shipped window and generator with a main that reports, one line each
// on stderr, what end-to-end tests cannot read off the screen. The shipped nebulae has
// none of this. Times are the monotonic clock in microseconds, the clock Python's
// time.monotonic() reads, so a test can place its own clicks among them.
//   colours FACE BACKGROUND        at start: the system's 3-D face and window background
//                                  colours, which the margin and the empty map must show
//   map WIDTH HEIGHT               every time the drawing area takes a new size, in the
//                                  screen's device pixels that the picture is painted in
//   begin TIME                     a left button release reaches the drawing area
//   run N LOW HIGH DIAGONAL TIME   run N has painted its picture; DIAGONAL is tl (low top
//                                  left, high bottom right) or bl (low bottom left)
//   end TIME                       the release's handling has returned
// One click is begin, run, end. A click dropped leaves its three lines out; a run nested
// in another shows as begin, begin.
#include <QApplication>
#include <QMouseEvent>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cloud/cloud.h"
#include "shell/qt/accessible.h"
#include "shell/qt/form1.h"
#include "shell/qt/syscolours.h"

namespace {

long long now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString hex(QColor colour) {
    return colour.name(QColor::HexRgb);
}

QString hex(cloud::Colour colour) {
    return hex(QColor(cloud::red(colour), cloud::green(colour), cloud::blue(colour)));
}

void report(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

class ProbeApplication : public QApplication {
  public:
    using QApplication::QApplication;
    shell::Canvas* map = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool release = receiver == map && event->type() == QEvent::MouseButtonRelease &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (release) report(QStringLiteral("begin %1").arg(now()));
        const bool handled = QApplication::notify(receiver, event);
        if (release) report(QStringLiteral("end %1").arg(now()));
        if (receiver == map && event->type() == QEvent::Resize) {
            // The image's device pixels, refitted by now (an empty one keeps its height).
            const qreal ratio = map->devicePixelRatioF();
            report(QStringLiteral("map %1 %2")
                       .arg(std::ceil(map->width() * ratio))
                       .arg(std::ceil(map->height() * ratio)));
        }
        return handled;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    ProbeApplication app(argc, argv);
    shell::installaccessibility();
    shell::Form1 form;
    app.map = &form.map();
    report(QStringLiteral("colours %1 %2")
               .arg(hex(shell::systemcolour(core::SystemColour::buttonface)),
                    hex(shell::systemcolour(core::SystemColour::windowbackground))));

    int runs = 0;
    QObject::connect(&form, &shell::Form1::generated, [&form, &runs] {
        const cloud::Cloud& state = form.cloud();
        const bool topleft = state.grid[1][1] == 0 && state.grid[cloud::cells][cloud::cells] == 255;
        report(QStringLiteral("run %1 %2 %3 %4 %5")
                   .arg(++runs)
                   .arg(hex(state.lowcolour), hex(state.highcolour),
                        topleft ? QStringLiteral("tl") : QStringLiteral("bl"))
                   .arg(now()));
    });
    form.show();
    const int status = QApplication::exec();
    // Ends as the shipped program does: on Wayland without Qt 6.4's display teardown.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
