#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "shell/qt/form1.h"
#include "tests/support/picture.h"

namespace {

using shell::Form1;

// Where the core put the map, as a widget's geometry.
QRect placed(const core::Layout& layout) {
    return {layout.place.left, layout.place.top, layout.place.width, layout.place.height};
}

TEST(Form1, OpensWithItsCaptionAndTheMapFittedBeforeItShows) {
    Form1 form;
    QSize atshow{-1, -1};
    struct ShowWatcher : QObject {
        Form1* form;
        QSize* atshow;
        bool eventFilter(QObject*, QEvent* event) override {
            const core::Layout& layout = form->program().layout();
            if (event->type() == QEvent::Show) *atshow = {layout.width, layout.height};
            return false;
        }
    } watcher;
    watcher.form = &form;
    watcher.atshow = &atshow;
    form.installEventFilter(&watcher);

    form.show();

    EXPECT_EQ(form.windowTitle(), "Nebulae!");
    EXPECT_EQ(form.size(), QSize(386, 367));  // 5790 x 5505 twips
    EXPECT_EQ(atshow, QSize(386, 367)) << "the core laid the map out only after the window showed";
    EXPECT_EQ(form.map().geometry(), placed(form.program().layout()));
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

TEST(Form1, EveryResizeReachesTheCoreAndTheMapGoesWhereItSays) {
    Form1 form;
    form.show();
    const core::Program& program = form.program();
    const auto seedatstart = form.program().random().state();

    form.resize(200, 134);
    const auto seedafterfirst = form.program().random().state();
    EXPECT_EQ(program.layout().width, 200);
    EXPECT_EQ(program.layout().height, 134);
    EXPECT_EQ(form.map().geometry(), placed(program.layout()));
    EXPECT_NE(seedafterfirst, seedatstart);

    form.resize(3, 1);  // smaller than the margins
    EXPECT_EQ(program.layout().width, 3);
    EXPECT_TRUE(form.map().size().isEmpty());
    EXPECT_NE(form.program().random().state(), seedafterfirst);
}

// A close request runs the click that waits for its run, and takes none after it.
TEST(Form1, ACloseRunsTheWaitingClickAndTakesNoneAfter) {
    Form1 form;
    form.show();
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(form.program().runs(), 0);
    form.close();
    EXPECT_EQ(form.program().runs(), 1) << "the click before the close was not run";
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.program().runs(), 1) << "a click after the close was run";
}

// The window, not the map, takes the mouse: a left click's press and release reach the
// core at their points in the window, and the run comes from the event loop.
TEST(Form1, ALeftClickOnTheMapPaintsAWholePicture) {
    Form1 form;
    form.show();
    const core::Program& program = form.program();

    QTest::mouseClick(&form, Qt::RightButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(program.runs(), 0) << "a right click painted";
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(4, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(program.runs(), 0) << "a click in the margin painted: not the window's point";

    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(program.runs(), 0) << "the run came before the events queued with the click";
    QCoreApplication::processEvents();
    ASSERT_EQ(program.runs(), 1);

    const core::PixelBuffer& image = program.image();
    const cloud::Cloud& state = program.cloud();
    using testing_support::colourof, testing_support::pixelat;
    EXPECT_EQ(pixelat(image, 0, 0), colourof(state, 1, 1));
    EXPECT_EQ(pixelat(image, image.width - 1, image.height - 1), colourof(state, 257, 257));
    EXPECT_TRUE(testing_support::forceddiagonal(state));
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
    const core::Program& program = form.program();

    // The first time the run shows its picture (it is still running then), three more
    // clicks arrive.
    struct ClicksDuringRun : QObject {
        Form1* form;
        int runsfinishedwhenposted = -1;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && runsfinishedwhenposted < 0 &&
                form->program().runs() == 0) {
                runsfinishedwhenposted = form->program().runs();
                for (int i = 0; i < 3; ++i) postclick(form);
            }
            return false;
        }
    } during;
    during.form = &form;
    QCoreApplication::processEvents();  // the first show's own paint
    form.map().installEventFilter(&during);

    QTest::mouseClick(&form.map(), Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();  // the click's run
    ASSERT_EQ(during.runsfinishedwhenposted, 0) << "the run never showed its picture";
    EXPECT_EQ(program.runs(), 1) << "a click was handled inside the run";

    // Each waiting click has a run of its own, one turn of the event loop each.
    for (int turn = 0; turn < 10 && program.runs() < 4; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(program.runs(), 4) << "a queued click was lost";
}

}  // namespace
