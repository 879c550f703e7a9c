#include "canvas.h"

#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "accessible.h"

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
}

namespace {

// The region's rectangles as the system takes them: a header, then the rectangles.
std::vector<std::byte> regiondata(const core::PixelRegion& pixels) {
    std::vector<std::byte> data(sizeof(RGNDATAHEADER) + pixels.rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(pixels.rects.size());
    header->nRgnSize = static_cast<DWORD>(pixels.rects.size() * sizeof(RECT));
    const core::PixelRect bounds = pixels.bounds();
    header->rcBound = {bounds.x0, bounds.y0, bounds.x1, bounds.y1};
    auto* rects = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (const core::PixelRect& band : pixels.rects)
        *rects++ = {band.x0, band.y0, band.x1, band.y1};
    return data;
}

}  // namespace

// The bands become the window's update region in one call, and only they are copied.
void Canvas::present(const core::PixelRegion& pixels) {
    if (hwnd == nullptr) return;
    const std::vector<std::byte> data = regiondata(pixels);
    HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                  reinterpret_cast<const RGNDATA*>(data.data()));
    InvalidateRgn(hwnd, region, FALSE);
    DeleteObject(region);
    UpdateWindow(hwnd);  // sends WM_PAINT straight to the window procedure
}

void Canvas::place(const core::Place& at) {
    if (hwnd == nullptr) return;  // created where the layout says
    SetWindowPos(hwnd, nullptr, at.left, at.top, at.width, at.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The rectangles of the window's update region, which BeginPaint empties.
std::vector<RECT> updaterects(HWND hwnd) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::vector<RECT> rects;
    if (GetUpdateRgn(hwnd, region, FALSE) > NULLREGION) {
        std::vector<std::byte> data(GetRegionData(region, 0, nullptr));
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        if (!data.empty() && GetRegionData(region, static_cast<DWORD>(data.size()), header) != 0) {
            const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
            rects.assign(first, first + header->rdh.nCount);
        }
    }
    DeleteObject(region);
    return rects;
}

}  // namespace

// Copies the rows of the image that need painting, rectangle by rectangle of the update
// region: what a run changed since the last present, and no more. The rows handed over
// are described as an image of their own, top row first, so that no source row is
// counted from the bottom.
void Canvas::paint() {
    const std::vector<RECT> rects = updaterects(hwnd);
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(hwnd, &paint);
    const core::PixelBuffer& image = program.image();
    for (const RECT& rect : rects) {
        const int x0 = std::max(0, static_cast<int>(rect.left));
        const int y0 = std::max(0, static_cast<int>(rect.top));
        const int x1 = std::min(image.width, static_cast<int>(rect.right));
        const int y1 = std::min(image.height, static_cast<int>(rect.bottom));
        if (image.pixels == nullptr || x0 >= x1 || y0 >= y1) continue;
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

// The primary button's press and release, at their points in the window's client area,
// for the core to judge. The mouse is captured from the press, so its release comes here
// wherever it is.
void Canvas::button(bool down, POINT at) {
    MapWindowPoints(hwnd, GetParent(hwnd), &at, 1);
    if (down) {
        SetCapture(hwnd);
        program.pressed(at.x, at.y);
        return;
    }
    program.released(at.x, at.y);
    if (GetCapture() == hwnd) ReleaseCapture();
}

LRESULT Canvas::respond(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel from the image
        case WM_PAINT:
            paint();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            button(message == WM_LBUTTONDOWN, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return 0;
        case WM_CAPTURECHANGED:
            program.pressvoided();  // another window took the mouse
            return 0;
        case WM_GETOBJECT:
            return accessibleobject(hwnd, wparam, lparam);
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace shell
