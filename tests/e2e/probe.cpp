// nebulae_probe: the shipped window and generator with a main that reports, one line each
// on stderr, what end-to-end tests cannot read off the screen (the lines are those of
// tests/support/probelines.h). The shipped nebulae has none of this.
#include <QApplication>
#include <QEvent>

#include "shell/qt/startup.h"
#include "shell/qt/syscolours.h"
#include "tests/support/probelines.h"

namespace {

// Reports each new size of the drawing area's image, in device pixels.
class SizeWatch : public QObject {
  public:
    explicit SizeWatch(shell::Form1& form) : QObject(&form), form(form) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const core::Layout& layout = form.program().layout();
            testing_support::reportmap(layout.imagewidth, layout.imageheight);
        }
        return false;
    }

  private:
    shell::Form1& form;
};

void watch(shell::Form1& form) {
    testing_support::reportcolours(shell::systemcolour(core::SystemColour::buttonface).rgb(),
                                   shell::systemcolour(core::SystemColour::windowbackground).rgb());
    form.map().installEventFilter(new SizeWatch(form));
    static testing_support::RunReporter runs;
    form.program().observe(runs);
}

}  // namespace

int main(int argc, char* argv[]) {
    return shell::run(argc, argv, watch);
}
