// nebulae_probe.exe: the shipped Win32 window and generator with an entry that reports,
// one line each on stderr, what end-to-end tests cannot read off the screen; the lines
// are those of the Qt probe (tests/e2e/probe.cpp), so one driver reads both. The shipped
// nebulae.exe has none of this. Times are the monotonic clock in microseconds.
//   colours FACE BACKGROUND        at start: the system's 3-D face and window background
//   map WIDTH HEIGHT               every time the drawing area takes a new size (pixels)
//   begin TIME                     a click's run begins
//   run N LOW HIGH DIAGONAL TIME   run N has painted its picture (DIAGONAL tl or bl)
//   end TIME                       the run's handling has returned
// The probe hears of runs from the window and of sizes by subclassing the drawing area's
// window procedure.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "shell/win32/startup.h"
#include "shell/win32/syscolours.h"

namespace {

const shell::Form1* form = nullptr;
WNDPROC mapprocedure = nullptr;
int lastwidth = -1, lastheight = -1;

long long now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void report(const char* format, auto... values) {
    std::fprintf(stderr, format, values...);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

unsigned hexpixel(core::Rgb32 pixel) {
    return pixel & 0xFFFFFFu;
}

unsigned hexcolour(cloud::Colour colour) {
    return static_cast<unsigned>(cloud::red(colour) << 16 | cloud::green(colour) << 8 |
                                 cloud::blue(colour));
}

LRESULT CALLBACK listen(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const LRESULT result = CallWindowProcW(mapprocedure, window, message, wparam, lparam);
    if (message == WM_SIZE && (LOWORD(lparam) != lastwidth || HIWORD(lparam) != lastheight)) {
        lastwidth = LOWORD(lparam), lastheight = HIWORD(lparam);
        report("map %d %d", lastwidth, lastheight);
    }
    return result;
}

void reportrun() {
    const cloud::Cloud& state = form->cloud();
    const bool topleft = state.grid[1][1] == 0 && state.grid[cloud::cells][cloud::cells] == 255;
    report("run %d #%06x #%06x %s %lld", form->runs(), hexcolour(state.lowcolour),
           hexcolour(state.highcolour), topleft ? "tl" : "bl", now());
    report("end %lld", now());
}

void watch(shell::Form1& shown) {
    form = &shown;
    shown.runbegins = [] { report("begin %lld", now()); };
    shown.generated = reportrun;
    const HWND map = shown.map().window();
    mapprocedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(map, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listen)));
    RECT client;
    GetClientRect(map, &client);
    lastwidth = client.right, lastheight = client.bottom;
    report("map %d %d", lastwidth, lastheight);  // the first fit, made while creating
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    report("colours #%06x #%06x", hexpixel(shell::systemcolour(core::SystemColour::buttonface)),
           hexpixel(shell::systemcolour(core::SystemColour::windowbackground)));
    return shell::run(instance, show, watch);
}
