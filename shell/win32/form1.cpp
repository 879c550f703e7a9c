#include "form1.h"

#include "shell/core/layout.h"
#include "shell/core/twips.h"
#include "syscolours.h"

namespace shell {

namespace {

constexpr wchar_t classname[] = L"Nebulae";
constexpr int mapid = 1;
constexpr DWORD style = WS_OVERLAPPEDWINDOW;  // sizable, with the usual caption buttons

}  // namespace

Form1::Form1(core::Clock& clock) : logic(*this, area, clock) {}

void Form1::registerclasses(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = procedure<Form1>;
    type.hInstance = instance;
    type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The 3-D face colour, whatever the scheme makes it now.
    type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    type.lpszClassName = classname;
    RegisterClassExW(&type);
    Canvas::registerclass(instance);
}

namespace {

// The DPI the window is shown at; the standard one where the system tells none, rather
// than sizes divided by zero.
int windowdpi(HWND window) {
    const UINT dpi = GetDpiForWindow(window);
    return dpi != 0 ? static_cast<int>(dpi) : core::standarddpi;
}

// The window's outer size for the first client area, at a DPI.
SIZE framesize(int dpi) {
    RECT frame{0, 0, core::topixels(core::clientwidth, dpi),
               core::topixels(core::clientheight, dpi)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

void Form1::create(HINSTANCE instance) {
    // Sized for the primary monitor's DPI; placed on another, it is sized again for that
    // one before it shows. Later moves between monitors send WM_DPICHANGED.
    const UINT primarydpi = GetDpiForSystem();
    const int systemdpi = primarydpi != 0 ? static_cast<int>(primarydpi) : core::standarddpi;
    const SIZE size = framesize(systemdpi);
    CreateWindowExW(0, classname, L"Nebulae!", style, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                    size.cy, nullptr, nullptr, instance, this);
    if (hwnd != nullptr && dpi != systemdpi) {
        const SIZE resized = framesize(dpi);
        SetWindowPos(hwnd, nullptr, 0, 0, resized.cx, resized.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Form1::resized(int width, int height) {
    logic.resized(width, height, {dpi, 1});
}

void Form1::placemap(const core::Layout& layout) {
    area.place(layout.place);
}

core::Rgb32 Form1::background() {
    return systemcolour(core::SystemColour::windowbackground);
}

// The desktop's "animate controls and elements inside windows" (Settings, Accessibility,
// Visual effects, "Animation effects").
bool Form1::animationsoff() {
    BOOL animate = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0)) return false;
    return animate == FALSE;
}

double Form1::refreshrate() {
    HDC screen = GetDC(hwnd);
    const int hertz = screen != nullptr ? GetDeviceCaps(screen, VREFRESH) : 0;
    if (screen != nullptr) ReleaseDC(hwnd, screen);
    return hertz > 1 ? hertz : 0;  // 0 and 1 stand for the hardware's default
}

void Form1::dpichanged(int newdpi, const RECT& suggested) {
    dpi = newdpi;
    // Windows suggests the same client area in twips at the new DPI; its WM_SIZE refits
    // the map, margin and all, at the new DPI.
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Form1::respond(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: {
            dpi = windowdpi(hwnd);
            RECT client;
            GetClientRect(hwnd, &client);
            resized(client.right, client.bottom);  // the first fit, before the window shows
            area.create(hwnd, mapid);
            return 0;
        }
        case WM_SIZE:
            resized(LOWORD(lparam), HIWORD(lparam));
            return 0;
        case WM_SETFOCUS:
            // map is the window's one focus stop: Windows gives the window the focus as it
            // is activated, and map takes it on, so a screen reader following the focus
            // meets the picture. Keys do nothing there; its accessible action paints.
            if (area.window() != nullptr) SetFocus(area.window());
            return 0;
        case runmessage:
            logic.run();
            return 0;
        case WM_COMMAND:
            if (LOWORD(wparam) == mapid && HIWORD(wparam) == Canvas::activated) logic.activated();
            return 0;
        case WM_SYSCOLORCHANGE:
            logic.colourschanged();  // the window's own background brush follows by itself
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETMINMAXINFO:
            // No limits of our own: the window takes whatever size it is given, from a
            // client area smaller than the margins to one larger than the screen.
            reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {1, 1};
            reinterpret_cast<MINMAXINFO*>(lparam)->ptMaxTrackSize = {32767, 32767};
            return 0;
        case WM_DPICHANGED:
            if (HIWORD(wparam) != 0)
                dpichanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case WM_CLOSE:
            handlequeuedclicks();
            logic.askedtoclose();
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Where this window differs from the program's others, as Windows' message order has it.
// Windows sends a window its resizes ahead of the input that waits in the queue, and picks
// the window a click goes to only when the click is taken: a click counts where the map is
// once the resizes before it are handled, not where it was when it came. And Windows serves
// a posted close request before the mouse input that waits, so at WM_CLOSE the clicks that
// wait are taken first and run before the window closes: a click that came after the
// request cannot be told from one before it, and is run too.
void Form1::handlequeuedclicks() {
    MSG queued;
    while (PeekMessageW(&queued, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        TranslateMessage(&queued);
        DispatchMessageW(&queued);
    }
}

int messageloop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace shell
