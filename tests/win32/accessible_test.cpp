// What Microsoft Active Accessibility is given for the drawing area, asked in the same
// process as a screen reader would ask from its own (the other process is e2e.wine's).

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <initializer_list>
#include <string>

#include "shell/win32/form1.h"
#include "tests/support/picture.h"
#include "tests/support/win32.h"

namespace {

using shell::Form1;

std::wstring take(BSTR text) {
    std::wstring taken = text != nullptr ? text : L"";
    SysFreeString(text);
    return taken;
}

VARIANT self() {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

struct Accessible : testing::Test {
    Form1 form;
    IAccessible* map = nullptr;

    void SetUp() override {
        Form1::registerclasses(GetModuleHandleW(nullptr));
        form.create(GetModuleHandleW(nullptr));
        ASSERT_EQ(AccessibleObjectFromWindow(form.map().window(), OBJID_CLIENT, IID_IAccessible,
                                             reinterpret_cast<void**>(&map)),
                  S_OK);
    }
    void TearDown() override {
        if (map != nullptr) map->Release();
        DestroyWindow(form.window());
    }
};

TEST_F(Accessible, TheMapIsAPictureWithANameADescriptionAndADefaultAction) {
    BSTR text = nullptr;
    ASSERT_EQ(map->get_accName(self(), &text), S_OK);
    EXPECT_EQ(take(text), L"Cloud picture");
    ASSERT_EQ(map->get_accDescription(self(), &text), S_OK);
    EXPECT_NE(take(text).find(L"click"), std::wstring::npos);
    ASSERT_EQ(map->get_accDefaultAction(self(), &text), S_OK);
    EXPECT_EQ(take(text), L"Paint a new picture");
    VARIANT role;
    ASSERT_EQ(map->get_accRole(self(), &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_GRAPHIC);
}

// Where it is and whose child it is come from the standard object of map's window.
TEST_F(Accessible, ItsPlaceAndParentAreThoseOfTheMapsWindow) {
    RECT frame;
    GetWindowRect(form.map().window(), &frame);
    LONG left, top, width, height;
    ASSERT_EQ(map->accLocation(&left, &top, &width, &height, self()), S_OK);
    EXPECT_EQ(left, frame.left);
    EXPECT_EQ(top, frame.top);
    EXPECT_EQ(width, frame.right - frame.left);
    EXPECT_EQ(height, frame.bottom - frame.top);

    IDispatch* parent = nullptr;
    ASSERT_EQ(map->get_accParent(&parent), S_OK);
    ASSERT_NE(parent, nullptr);
    parent->Release();
}

// The default action returns at once: its click is posted, and the run comes from the
// message loop and paints a whole picture.
TEST_F(Accessible, TheDefaultActionPaintsAWholePictureFromTheMessageLoop) {
    ASSERT_EQ(map->accDoDefaultAction(self()), S_OK);
    EXPECT_EQ(form.program().runs(), 0);

    testing_support::pumpmessages();
    ASSERT_EQ(form.program().runs(), 1);
    const core::Rgb32 empty = testing_support::rgbof(GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(
        testing_support::nobackgroundleft(form.map().image(), form.program().cloud(), empty));

    VARIANT other = self();
    other.lVal = 1;  // map has no children
    EXPECT_NE(map->accDoDefaultAction(other), S_OK);
}

// map is the window's one focus stop: activated, the window hands it the focus, which a
// screen reader follows; keys there paint nothing, and leave it there.
TEST_F(Accessible, TheActiveWindowsFocusIsOnTheMapAndKeysThereDoNothing) {
    ShowWindow(form.window(), SW_SHOW);
    SetForegroundWindow(form.window());
    SetFocus(form.window());  // as Windows does when it activates the window
    testing_support::pumpmessages();
    EXPECT_EQ(GetFocus(), form.map().window());
    VARIANT state;
    ASSERT_EQ(map->get_accState(self(), &state), S_OK);
    ASSERT_EQ(state.vt, VT_I4);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSABLE);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSED);

    for (const WPARAM key :
         std::initializer_list<WPARAM>{VK_RETURN, VK_SPACE, VK_LEFT, 'A', VK_TAB}) {
        SendMessageW(form.map().window(), WM_KEYDOWN, key, 1);
        SendMessageW(form.map().window(), WM_CHAR,
                     MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_CHAR), 1);
        SendMessageW(form.map().window(), WM_KEYUP, key, 1 | (3u << 30));
        testing_support::pumpmessages();
        EXPECT_EQ(form.program().runs(), 0) << "after key " << key;
        EXPECT_EQ(GetFocus(), form.map().window()) << "after key " << key;
    }
}

}  // namespace
