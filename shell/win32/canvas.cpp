#include "canvas.h"

#include <windowsx.h>

#include "accessible.h"
#include "shell/syscolours.h"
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

void Canvas::create(HWND parent, int id, int windowdpi, cloud::Extent at, cloud::Extent first) {
    dpi = windowdpi;
    memory = CreateCompatibleDC(nullptr);
    original = GetCurrentObject(memory, OBJ_BITMAP);
    CreateWindowExW(0, classname, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                    topixels(at.width, dpi), topixels(at.height, dpi), topixels(first.width, dpi),
                    topixels(first.height, dpi), parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    colourschanged();
    fitimage();
}

Canvas::~Canvas() {
    if (memory == nullptr) return;
    SelectObject(memory, original);
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(memory);
}

void Canvas::clear() {
    drawing.clear(systemcolour(SystemColour::windowbackground));
}

void Canvas::present() {
    const PixelRect dirty = drawing.takedirty();
    if (dirty.empty()) return;
    const RECT area{dirty.x0, dirty.y0, dirty.x1, dirty.y1};
    InvalidateRect(hwnd, &area, FALSE);
    UpdateWindow(hwnd);  // sends WM_PAINT straight to the window procedure
}

void Canvas::setsize(float width, float height) {
    SetWindowPos(hwnd, nullptr, 0, 0, topixels(width, dpi), topixels(height, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

cloud::Extent Canvas::offset() const {
    RECT frame;
    GetWindowRect(hwnd, &frame);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&frame), 2);
    return {totwips(frame.left, dpi), totwips(frame.top, dpi)};
}

void Canvas::setdpi(int newdpi, float left, float top) {
    dpi = newdpi;
    size = {totwips(pixelwidth, dpi), totwips(pixelheight, dpi)};
    SetWindowPos(hwnd, nullptr, topixels(left, dpi), topixels(top, dpi), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    drawing.attach(drawing.image(), pixelspertwip(dpi));
}

void Canvas::colourschanged() {
    SetBkColor(memory, GetSysColor(COLOR_WINDOW));
    SetTextColor(memory, GetSysColor(COLOR_WINDOWTEXT));
    drawing.paintbackground(systemcolour(SystemColour::windowbackground));
    drawing.takedirty();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Canvas::fitimage() {
    RECT client;
    GetClientRect(hwnd, &client);
    pixelwidth = client.right, pixelheight = client.bottom;
    size = {totwips(pixelwidth, dpi), totwips(pixelheight, dpi)};
    const PixelBuffer old = drawing.image();
    if (pixelwidth == old.width && pixelheight == old.height) return;
    // A minimised window has no client area: keep the picture for when it comes back.
    if (pixelwidth == 0 || pixelheight == 0) return;

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = pixelwidth;
    format.bmiHeader.biHeight = -pixelheight;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP next = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    PixelBuffer image;
    if (next != nullptr) {
        image = {static_cast<Rgb32*>(bits), pixelwidth, pixelwidth, pixelheight};
        paintall(image, systemcolour(SystemColour::windowbackground));
        carryover(old, image);  // keep what was drawn
    }
    SelectObject(memory, next != nullptr ? next : original);
    if (bitmap != nullptr) DeleteObject(bitmap);
    bitmap = next;
    drawing.attach(image, pixelspertwip(dpi));
}

void Canvas::paint() {
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(hwnd, &paint);
    const RECT& area = paint.rcPaint;
    GdiFlush();
    BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, memory,
           area.left, area.top, SRCCOPY);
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
        case WM_SIZE:
            fitimage();
            return 0;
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
