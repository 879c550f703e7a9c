// nebulae_probe: the shipped window and generator with a main that reports, one line each
// on stderr, what end-to-end tests cannot read off the screen. The shipped nebulae has
// none of this. Times are the monotonic clock in microseconds, the clock Python's
// time.monotonic() reads, so a test can place its own clicks among them.
//   colours FACE BACKGROUND        at start: the system's 3-D face and window background
//                                  colours, which the margin and the empty map must show
//   map WIDTH HEIGHT               every time the drawing area takes a new size, in the
//                                  screen's device pixels that the picture is painted in
//   begin TIME                     a click's run begins
//   run N LOW HIGH DIAGONAL TIME   run N has painted its picture; DIAGONAL is tl (low top
//                                  left, high bottom right) or bl (low bottom left)
//   end TIME                       the run's handling has returned
// One click is begin, run, end. A click dropped leaves its three lines out; a run nested
// in another shows as begin, begin.
#include <QApplication>
#include <QEvent>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "shell/qt/startup.h"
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

QString hex(core::Rgb32 pixel) {
    return hex(QColor::fromRgb(pixel));
}

void report(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

// Reports each new size of the drawing area's image, in device pixels.
class SizeWatch : public QObject {
  public:
    explicit SizeWatch(shell::Form1& form) : QObject(&form), form(form) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const core::Layout& layout = form.program().layout();
            report(QStringLiteral("map %1 %2").arg(layout.imagewidth).arg(layout.imageheight));
        }
        return false;
    }

  private:
    shell::Form1& form;
};

void watch(shell::Form1& form) {
    report(QStringLiteral("colours %1 %2")
               .arg(hex(shell::systemcolour(core::SystemColour::buttonface)),
                    hex(shell::systemcolour(core::SystemColour::windowbackground))));
    form.map().installEventFilter(new SizeWatch(form));
    QObject::connect(&form, &shell::Form1::runbegins,
                     [] { report(QStringLiteral("begin %1").arg(now())); });
    QObject::connect(&form, &shell::Form1::generated, [&form] {
        const core::Program& program = form.program();
        const cloud::Cloud& state = program.cloud();
        const bool topleft = state.grid[1][1] == 0 && state.grid[cloud::cells][cloud::cells] == 255;
        report(QStringLiteral("run %1 %2 %3 %4 %5")
                   .arg(program.runs())
                   .arg(hex(core::torgb32(state.lowcolour)), hex(core::torgb32(state.highcolour)),
                        topleft ? QStringLiteral("tl") : QStringLiteral("bl"))
                   .arg(now()));
        report(QStringLiteral("end %1").arg(now()));
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    return shell::run(argc, argv, watch);
}
