#include "canvas.h"

#include <windowsx.h>

#include <algorithm>

#include "accessible.h"
#include "syscolours.h"

namespace shell {

namespace {

constexpr wchar_t classname[] = L"NebulaeMap";

}  // namespace

void Canvas::registerclass(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc =
        procedure<Canvas>;  // no CS_DBLCLKS: a double click's second press is a press
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.lpszClassName = classname;
    RegisterClassExW(&type);
}

void Canvas::create(HWND parent, int id) {
    const core::Place& at = program.layout().place;
    CreateWindowExW(0, classname, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, at.left, at.top,
                    at.width, at.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    colourschanged();  // the map's background, from the start
}

void Canvas::present(const core::PixelRect& pixels) {
    if (hwnd == nullptr) return;
    const RECT area{pixels.x0, pixels.y0, pixels.x1, pixels.y1};
    InvalidateRect(hwnd, &area, FALSE);
    UpdateWindow(hwnd);  // sends WM_PAINT straight to the window procedure
}

void Canvas::place(const core::Place& at) {
    if (hwnd == nullptr) return;  // created where the layout says
    SetWindowPos(hwnd, nullptr, at.left, at.top, at.width, at.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Canvas::colourschanged() {
    program.colourschanged(systemcolour(core::SystemColour::windowbackground));
}

// Copies the part of the image that needs painting. The rows handed over are described as
// an image of their own, top row first, so that no source row is counted from the bottom.
void Canvas::paint() {
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(hwnd, &paint);
    const core::PixelBuffer& image = program.image();
    const int x0 = std::max(0, static_cast<int>(paint.rcPaint.left));
    const int y0 = std::max(0, static_cast<int>(paint.rcPaint.top));
    const int x1 = std::min(image.width, static_cast<int>(paint.rcPaint.right));
    const int y1 = std::min(image.height, static_cast<int>(paint.rcPaint.bottom));
    if (image.pixels != nullptr && x0 < x1 && y0 < y1) {
        BITMAPINFO rows{};
        rows.bmiHeader.biSize = sizeof rows.bmiHeader;
        rows.bmiHeader.biWidth = static_cast<LONG>(image.stride);
        rows.bmiHeader.biHeight = -(y1 - y0);
        rows.bmiHeader.biPlanes = 1;
        rows.bmiHeader.biBitCount = 32;
        rows.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(screen, x0, y0, static_cast<DWORD>(x1 - x0), static_cast<DWORD>(y1 - y0),
                          x0, 0, 0, static_cast<UINT>(y1 - y0), image.pixels + y0 * image.stride,
                          &rows, DIB_RGB_COLORS);
    }
    EndPaint(hwnd, &paint);
}

void Canvas::release(POINT at) {
    const bool wasdown = pressed;
    pressed = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    RECT client;
    GetClientRect(hwnd, &client);
    if (!wasdown || !PtInRect(&client, at)) return;
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), clicked),
                 reinterpret_cast<LPARAM>(hwnd));
}

LRESULT Canvas::respond(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel from the image
        case WM_PAINT:
            paint();
            return 0;
        case WM_LBUTTONDOWN:
            pressed = true;
            SetCapture(hwnd);  // so that the release comes here wherever it is
            return 0;
        case WM_LBUTTONUP:
            release({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return 0;
        case WM_CAPTURECHANGED:
            pressed = false;  // another window took the mouse: the press is void
            return 0;
        case WM_GETOBJECT:
            return accessibleobject(hwnd, wparam, lparam);
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace shell
