// What the accessibility interfaces (AT-SPI on Linux) are given: the window, and the
// drawing area as a picture whose one action paints as a click does.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>

#include "shell/qt/accessible.h"
#include "shell/qt/form1.h"
#include "tests/support/picture.h"

namespace {

using shell::Form1;

struct Accessible : testing::Test {
    // Before any window exists, as main does: a widget made earlier may already have its
    // accessible cached.
    static void SetUpTestSuite() { shell::installaccessibility(); }

    Form1 form;
    QAccessibleInterface* window = nullptr;
    QAccessibleInterface* map = nullptr;

    void SetUp() override {
        form.show();
        window = QAccessible::queryAccessibleInterface(&form);
        map = QAccessible::queryAccessibleInterface(&form.map());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(map, nullptr);
    }
    QAccessibleActionInterface* action() { return map->actionInterface(); }
};

TEST_F(Accessible, TheWindowHoldsAPictureWithANameAndADescriptionAtTheMapsPlace) {
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Nebulae!");
    ASSERT_EQ(window->childCount(), 1);
    EXPECT_EQ(window->child(0), map);
    EXPECT_EQ(map->parent(), window);

    EXPECT_EQ(map->role(), QAccessible::Graphic);
    EXPECT_EQ(map->text(QAccessible::Name), "Cloud picture");
    EXPECT_TRUE(map->text(QAccessible::Description).contains("click"));

    const QRect place(form.map().mapToGlobal(QPoint(0, 0)), form.map().size());
    EXPECT_EQ(map->rect(), place);
    form.resize(500, 300);
    EXPECT_EQ(map->rect(), QRect(form.map().mapToGlobal(QPoint(0, 0)), form.map().size()));
}

TEST_F(Accessible, TheMapsOneActionIsPressWithItsOwnNameAndDescription) {
    ASSERT_NE(action(), nullptr);
    EXPECT_EQ(action()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    const QString press = QAccessibleActionInterface::pressAction();
    EXPECT_EQ(action()->localizedActionName(press), "Paint a new picture");
    EXPECT_TRUE(action()->localizedActionDescription(press).contains("click"));
    EXPECT_TRUE(action()->keyBindingsForAction(press).isEmpty());
}

// The action returns at once: the run comes from the event loop, queued as a click is,
// and paints a whole picture.
TEST_F(Accessible, TheActionPaintsAWholePictureFromTheEventLoop) {
    const core::Program& program = form.program();
    const core::Rgb32 background = form.map().background().rgb();

    action()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(program.runs(), 0);

    QCoreApplication::processEvents();
    ASSERT_EQ(program.runs(), 1);
    EXPECT_TRUE(testing_support::nobackgroundleft(program.image(), program.cloud(), background));

    action()->doAction(QAccessibleActionInterface::setFocusAction());  // not ours
    QCoreApplication::processEvents();
    EXPECT_EQ(program.runs(), 1);
}

// The map is the window's one focus stop, so a screen reader meets the picture as the
// window is activated; Tab stays there, and keys paint nothing: the action does.
TEST_F(Accessible, TheMapHasTheFocusOfTheActiveWindowAndKeysThereDoNothing) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(form.map().hasFocus());
    EXPECT_TRUE(map->state().focusable);
    EXPECT_TRUE(map->state().focused);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Left, Qt::Key_A,
                              Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(&form.map(), key);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.program().runs(), 0) << "after key " << key;
        EXPECT_TRUE(form.map().hasFocus()) << "after key " << key;
    }
}

}  // namespace
