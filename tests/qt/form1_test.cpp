#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "cloud/setpoint.h"
#include "shell/core/drawing.h"
#include "shell/qt/form1.h"

namespace {

using shell::Form1;

TEST(Form1, OpensWithItsCaptionAndTheMapFittedBeforeItShows) {
    Form1 form;
    cloud::Extent atshow{-1, -1};
    struct ShowWatcher : QObject {
        Form1* form;
        cloud::Extent* atshow;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) *atshow = form->program().layout().map;
            return false;
        }
    } watcher;
    watcher.form = &form;
    watcher.atshow = &atshow;
    form.installEventFilter(&watcher);

    form.show();

    EXPECT_EQ(form.windowTitle(), "Nebulae!");
    EXPECT_EQ(form.size(), QSize(386, 367));    // 5790 x 5505 twips
    EXPECT_EQ(form.map().pos(), QPoint(8, 8));  // 120 twips
    EXPECT_EQ(atshow.width, 5550);
    EXPECT_EQ(atshow.height, 5265);
    // Nothing is painted until the first click.
    const QImage& image = form.map().image();
    EXPECT_EQ(image.pixelColor(0, 0), form.map().background());
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), form.map().background());
}

TEST(Form1, TakesItsColoursFromTheSystemScheme) {
    const QPalette original = QApplication::palette();
    QPalette scheme = original;
    scheme.setColor(QPalette::Button, QColor(10, 20, 30));  // 3-D faces
    scheme.setColor(QPalette::Base, QColor(40, 50, 60));    // window backgrounds
    scheme.setColor(QPalette::Text, QColor(70, 80, 90));    // window text
    scheme.setColor(QPalette::Window, QColor(1, 2, 3));
    QApplication::setPalette(scheme);
    {
        Form1 form;
        form.show();
        EXPECT_EQ(form.palette().color(form.backgroundRole()), QColor(10, 20, 30));
        EXPECT_EQ(form.map().background(), QColor(40, 50, 60));
        EXPECT_EQ(form.map().image().pixelColor(0, 0), QColor(40, 50, 60));
        EXPECT_EQ(form.map().palette().color(form.map().foregroundRole()), QColor(70, 80, 90));
    }
    QApplication::setPalette(original);
}

// A scheme of the desktop: its 3-D face and window background colours, the rest apart.
QPalette scheme(QColor face, QColor background) {
    QPalette colours = QApplication::palette();
    colours.setColor(QPalette::Button, face);
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Window, QColor(1, 2, 3));
    return colours;
}

// The colours of the window as it shows on the screen: its margin and a point of the map.
struct Seen {
    QColor margin, map;
};

Seen seen(Form1& form, QPoint onmap) {
    QCoreApplication::processEvents();
    const QImage shown = form.grab().toImage();
    return {shown.pixelColor(2, 2), shown.pixelColor(form.map().pos() + onmap)};
}

TEST(Form1, TakesANewSchemeAtOnceAndKeepsAPaintedPicture) {
    const QPalette original = QApplication::palette();
    const QColor lightface(220, 221, 222), lightback(250, 251, 252);
    const QColor darkface(40, 41, 42), darkback(20, 21, 22);
    const QColor greyface(128, 129, 130), greyback(90, 91, 92);
    QApplication::setPalette(scheme(lightface, lightback));
    {
        Form1 form;
        form.show();
        const QPoint middle(form.map().width() / 2, form.map().height() / 2);
        Seen light = seen(form, middle);
        EXPECT_EQ(light.margin, lightface);
        EXPECT_EQ(light.map, lightback);

        QApplication::setPalette(scheme(darkface, darkback));  // before any click
        Seen dark = seen(form, middle);
        EXPECT_EQ(dark.margin, darkface);
        EXPECT_EQ(dark.map, darkback) << "the empty map kept the old background";

        // A picture, then a bigger window: the new strip of the map shows the background.
        QTest::mouseClick(&form.map(), Qt::LeftButton, {}, middle);
        QCoreApplication::processEvents();  // the click's run
        const QImage picture = form.map().image().copy();
        const QSize first = form.map().size();
        form.resize(form.width() + 40, form.height() + 30);
        const QPoint strip(first.width() + 20, first.height() / 2);

        QApplication::setPalette(scheme(greyface, greyback));
        Seen grey = seen(form, strip);
        EXPECT_EQ(grey.margin, greyface);
        EXPECT_EQ(grey.map, greyback) << "the map's background beside the picture is old";
        EXPECT_EQ(form.map().image().copy(QRect(QPoint(0, 0), first)), picture)
            << "the painted picture changed with the scheme";
    }
    QApplication::setPalette(original);
}

TEST(Form1, EveryResizeFitsTheMapAndReseeds) {
    Form1 form;
    form.show();
    const auto seedatstart = form.program().random().state();

    form.resize(200, 134);
    const auto seedafterfirst = form.program().random().state();
    EXPECT_EQ(form.program().layout().map.width, 2760);
    EXPECT_EQ(form.program().layout().map.height, 1770);
    EXPECT_EQ(form.map().pos(), QPoint(8, 8));  // 120 twips

    form.resize(201, 135);
    EXPECT_NE(seedafterfirst, seedatstart);
    EXPECT_NE(form.program().random().state(), seedafterfirst);

    form.resize(3, 1);  // smaller than the margins
    EXPECT_EQ(form.program().layout().map.width, 0);
    EXPECT_EQ(form.program().layout().map.height, 0);
}

TEST(Form1, ALeftClickOnTheMapPaintsAWholePicture) {
    Form1 form;
    form.show();
    QSignalSpy runs(&form, &Form1::generated);

    QTest::mouseClick(&form.map(), Qt::RightButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.count(), 0);
    QTest::mouseClick(&form.map(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(runs.count(), 0) << "the run came before the events queued with the click";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.count(), 1);

    const QImage& image = form.map().image();
    const cloud::Cloud& state = form.program().cloud();
    const auto& grid = state.grid;
    const auto colourof = [&](int x, int y) {
        return core::torgb32(cloud::mix(state.highcolour, state.lowcolour, grid[x][y]));
    };
    EXPECT_EQ(image.pixel(0, 0), colourof(1, 1));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), colourof(257, 257));
    EXPECT_TRUE((grid[1][1] == 0 && grid[257][257] == 255) ||
                (grid[1][257] == 0 && grid[257][1] == 255));
}

// Posts a whole click (press and release) on the map to the window; it waits in the queue.
void postclick(Form1* form) {
    const QPointF at = form->map().pos() + QPointF(10, 10);
    QCoreApplication::postEvent(
        form, new QMouseEvent(QEvent::MouseButtonPress, at, form->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, {}));
    QCoreApplication::postEvent(
        form, new QMouseEvent(QEvent::MouseButtonRelease, at, form->mapToGlobal(at), Qt::LeftButton,
                              Qt::NoButton, {}));
}

TEST(Form1, ClicksDuringARunWaitAndEachRunsAfterIt) {
    Form1 form;
    form.show();
    QSignalSpy runs(&form, &Form1::generated);

    // The first time the run shows its picture (it is still running then), three more
    // clicks arrive.
    struct ClicksDuringRun : QObject {
        Form1* form;
        QSignalSpy* runs;
        int runsfinishedwhenposted = -1;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && runsfinishedwhenposted < 0 &&
                runs->count() == 0) {
                runsfinishedwhenposted = runs->count();
                for (int i = 0; i < 3; ++i) postclick(form);
            }
            return false;
        }
    } during;
    during.form = &form;
    during.runs = &runs;
    QCoreApplication::processEvents();  // the first show's own paint
    form.map().installEventFilter(&during);

    QTest::mouseClick(&form.map(), Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();  // the click's run
    ASSERT_EQ(during.runsfinishedwhenposted, 0) << "the run never showed its picture";
    EXPECT_EQ(runs.count(), 1) << "a click was handled inside the run";

    // Each waiting click has a run of its own, one turn of the event loop each.
    for (int turn = 0; turn < 10 && runs.count() < 4; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(runs.count(), 4) << "a queued click was lost";
}

}  // namespace
