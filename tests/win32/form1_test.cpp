// The real Win32 window and drawing area, driven through their messages as Windows
// delivers them. Run under Wine in a private X server (see CMakeLists.txt), at 96 dpi.

#include <gtest/gtest.h>

#include <windows.h>

#include <array>

#include "shell/win32/form1.h"
#include "shell/win32/syscolours.h"
#include "tests/support/drivenclock.h"
#include "tests/support/picture.h"
#include "tests/support/win32.h"

namespace {

using shell::Form1;
using testing_support::pumpmessages;

struct OpenForm {
    Form1 form;
    OpenForm() { open(); }
    explicit OpenForm(core::Clock& clock) : form(clock) { open(); }
    void open() {
        Form1::registerclasses(GetModuleHandleW(nullptr));
        form.create(GetModuleHandleW(nullptr));
    }
    ~OpenForm() { DestroyWindow(form.window()); }

    HWND map() { return form.map().window(); }
    RECT mapframe() {
        RECT frame;
        GetWindowRect(map(), &frame);
        MapWindowPoints(HWND_DESKTOP, form.window(), reinterpret_cast<POINT*>(&frame), 2);
        return frame;
    }
    // Resizes the window so that its client area is width x height pixels.
    void resizeclient(int width, int height) {
        RECT frame{0, 0, width, height};
        AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, 96);
        SetWindowPos(form.window(), nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
    }
    void click(UINT down, UINT up, POINT at = {20, 20}) {
        SendMessageW(map(), down, 0, MAKELPARAM(at.x, at.y));
        SendMessageW(map(), up, 0, MAKELPARAM(at.x, at.y));
    }
    core::Rgb32 pixel(int x, int y) { return testing_support::pixelat(form.map().image(), x, y); }
    // Whether the map's window is where the core put it.
    bool placed() {
        const core::Place& place = form.program().layout().place;
        const RECT frame = mapframe();
        return frame.left == place.left && frame.top == place.top &&
               frame.right - frame.left == place.width && frame.bottom - frame.top == place.height;
    }
};

// The 3-D face, window background and window text colours of a scheme of the test's own,
// set as the user's desktop would set them for as long as it lives, then set back.
struct Scheme {
    static constexpr std::array<int, 3> indices{COLOR_BTNFACE, COLOR_WINDOW, COLOR_WINDOWTEXT};
    std::array<COLORREF, 3> original{};

    explicit Scheme(const std::array<COLORREF, 3>& colours) {
        for (std::size_t i = 0; i < indices.size(); ++i) original[i] = GetSysColor(indices[i]);
        SetSysColors(3, indices.data(), colours.data());
    }
    ~Scheme() { SetSysColors(3, indices.data(), original.data()); }
};

// The colour the window's class brush gives its margin: what WM_ERASEBKGND paints into a
// one-pixel image.
core::Rgb32 margincolour(HWND window) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP image = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(dc, image);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    GdiFlush();
    const core::Rgb32 colour = *static_cast<const core::Rgb32*>(bits) & 0xFFFFFFu;
    SelectObject(dc, before);
    DeleteObject(image);
    DeleteDC(dc);
    return colour;
}

TEST(Win32Form1, OpensWithItsCaptionAndTheMapFittedBeforeItShows) {
    OpenForm window;
    ASSERT_NE(window.form.window(), nullptr);
    EXPECT_FALSE(IsWindowVisible(window.form.window()));

    wchar_t caption[32] = {};
    GetWindowTextW(window.form.window(), caption, 32);
    EXPECT_STREQ(caption, L"Nebulae!");
    RECT client;
    GetClientRect(window.form.window(), &client);
    EXPECT_EQ(client.right, 386);  // 5790 x 5505 twips at 96 dpi
    EXPECT_EQ(client.bottom, 367);
    EXPECT_EQ(window.form.program().layout().width, 386) << "the core has not had the size";
    EXPECT_EQ(window.form.program().layout().height, 367);
    EXPECT_TRUE(window.placed());
    EXPECT_EQ(GetWindowLongW(window.map(), GWL_STYLE) & WS_BORDER, 0) << "map has a border";
    EXPECT_NE(GetWindowLongW(window.form.window(), GWL_STYLE) & WS_THICKFRAME, 0)
        << "the window is not sizable";
}

TEST(Win32Form1, TakesItsColoursFromTheSystemScheme) {
    const Scheme scheme({RGB(12, 34, 56), RGB(200, 150, 100), RGB(1, 2, 3)});
    EXPECT_EQ(shell::systemcolour(core::SystemColour::buttonface), 0xFF0C2238u);
    EXPECT_EQ(shell::systemcolour(core::SystemColour::windowbackground), 0xFFC89664u);
    EXPECT_EQ(shell::systemcolour(core::SystemColour::windowtext), 0xFF010203u);

    OpenForm window;
    EXPECT_EQ(margincolour(window.form.window()), 0x0C2238u)
        << "the margin is not the 3-D face colour";
    EXPECT_EQ(window.pixel(0, 0), 0xC89664u) << "an empty map shows no background";
    EXPECT_EQ(window.pixel(369, 350), 0xC89664u);
}

TEST(Win32Form1, EveryResizeReachesTheCoreAndTheMapGoesWhereItSays) {
    OpenForm window;
    const core::Program& program = window.form.program();
    const auto seedatstart = window.form.program().random().state();

    window.resizeclient(200, 134);
    const auto seedafterfirst = window.form.program().random().state();
    EXPECT_NE(seedafterfirst, seedatstart);
    EXPECT_EQ(program.layout().width, 200);
    EXPECT_EQ(program.layout().height, 134);
    EXPECT_TRUE(window.placed());

    window.resizeclient(3, 1);  // smaller than the margins
    EXPECT_EQ(program.layout().width, 3);
    EXPECT_NE(window.form.program().random().state(), seedafterfirst);
}

TEST(Win32Form1, ALeftClickOnTheMapPaintsAWholePicture) {
    OpenForm window;
    window.click(WM_RBUTTONDOWN, WM_RBUTTONUP);
    pumpmessages();
    EXPECT_EQ(window.form.program().runs(), 0) << "a right click painted";
    // The map's points reach the core as the window's: 2 pixels into the map is on it.
    window.click(WM_LBUTTONDOWN, WM_LBUTTONUP, {2, 2});
    window.click(WM_LBUTTONDOWN, WM_LBUTTONUP, {-5, 20});  // in the margin, captured
    pumpmessages();
    EXPECT_EQ(window.form.program().runs(), 1) << "the map's own point taken as the window's";
    SendMessageW(window.map(), WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
    SendMessageW(window.map(), WM_CAPTURECHANGED, 0, 0);  // another window took the mouse
    SendMessageW(window.map(), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    pumpmessages();
    EXPECT_EQ(window.form.program().runs(), 1) << "a press voided by a lost capture painted";

    window.click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(window.form.program().runs(), 1)
        << "the run came before what was queued with the click";
    pumpmessages();
    ASSERT_EQ(window.form.program().runs(), 2);
    const cloud::Cloud& state = window.form.program().cloud();
    using testing_support::colourof;
    EXPECT_EQ(window.pixel(0, 0), colourof(state, 1, 1));
    EXPECT_EQ(window.pixel(369, 350), colourof(state, 257, 257));
    EXPECT_TRUE(testing_support::forceddiagonal(state));
}

// The drawing area as it paints, to post clicks while a run goes on.
WNDPROC mapprocedure = nullptr;
bool clickswaiting = false;

LRESULT CALLBACK postclicksonpaint(HWND map, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT && !clickswaiting) {
        clickswaiting = true;
        for (int i = 0; i < 3; ++i) {
            PostMessageW(map, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
            PostMessageW(map, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        }
    }
    return CallWindowProcW(mapprocedure, map, message, wparam, lparam);
}

TEST(Win32Form1, ClicksDuringARunWaitAndEachRunsAfterIt) {
    OpenForm window;
    ShowWindow(window.form.window(), SW_SHOW);
    UpdateWindow(window.form.window());
    pumpmessages();
    mapprocedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window.map(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(postclicksonpaint)));

    window.click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    MSG run;
    ASSERT_TRUE(
        PeekMessageW(&run, window.form.window(), Form1::runmessage, Form1::runmessage, PM_REMOVE));
    DispatchMessageW(&run);
    ASSERT_TRUE(clickswaiting) << "the run never showed its picture";
    EXPECT_EQ(window.form.program().runs(), 1) << "a click was handled inside the run";

    pumpmessages();
    EXPECT_EQ(window.form.program().runs(), 4) << "a queued click was lost";
}

// A close request takes the clicks still queued for the window, runs them, and ends.
TEST(Win32Form1, ACloseRunsTheClicksThatWaitFirst) {
    OpenForm window;
    PostMessageW(window.map(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageW(window.map(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    SendMessageW(window.form.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window.form.program().runs(), 1) << "the click queued before the close was lost";
    EXPECT_FALSE(IsWindow(window.form.window()));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(Win32Form1, AnEmptyMapFollowsTheSchemeAndAPictureStays) {
    OpenForm window;
    const int index = COLOR_WINDOW;
    const COLORREF original = GetSysColor(index);
    const COLORREF changed = RGB(12, 34, 56);
    SetSysColors(1, &index, &changed);  // Windows sends WM_SYSCOLORCHANGE
    SendMessageW(window.form.window(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(window.pixel(5, 5), 0x0C2238u);

    window.click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    pumpmessages();
    const core::Rgb32 painted = window.pixel(5, 5);
    SetSysColors(1, &index, &original);
    SendMessageW(window.form.window(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(window.pixel(5, 5), painted);
}

// A click's run keeps to its schedule on the window's own clock, and with the desktop's
// animations off it paints at once; the setting is read at every run.
TEST(Win32Form1, ARunGrowsOverItsTimeUnlessAnimationsAreOff) {
    testing_support::DrivenClock clock;
    OpenForm window(clock);
    BOOL original = TRUE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &original, 0));

    ASSERT_TRUE(
        SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<PVOID>(TRUE), 0));
    auto start = clock.at;
    window.click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    pumpmessages();
    ASSERT_EQ(window.form.program().runs(), 1);
    EXPECT_GT(clock.sleeps, 0);
    EXPECT_GE(clock.at - start, core::growth);

    ASSERT_TRUE(
        SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<PVOID>(FALSE), 0));
    clock.sleeps = 0;
    start = clock.at;
    window.click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    pumpmessages();
    SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0,
                          reinterpret_cast<PVOID>(static_cast<INT_PTR>(original)), 0);
    ASSERT_EQ(window.form.program().runs(), 2);
    EXPECT_EQ(clock.sleeps, 0) << "the run waited with animations off";
    EXPECT_LT(clock.at - start, core::growth);
}

}  // namespace
