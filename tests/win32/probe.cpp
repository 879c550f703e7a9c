// nebulae_probe.exe: the shipped Win32 window and generator with an entry that reports,
// one line each on stderr, what end-to-end tests cannot read off the screen; the lines
// are those of the Qt probe (tests/support/probelines.h), so one driver reads both. The
// shipped nebulae.exe has none of this. The probe hears of runs from the core and of sizes
// by subclassing the drawing area's window procedure.
#include <windows.h>

#include "shell/win32/startup.h"
#include "shell/win32/syscolours.h"
#include "tests/support/probelines.h"

namespace {

WNDPROC mapprocedure = nullptr;
int lastwidth = -1, lastheight = -1;
testing_support::RunReporter runs;

LRESULT CALLBACK listen(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const LRESULT result = CallWindowProcW(mapprocedure, window, message, wparam, lparam);
    if (message == WM_SIZE && (LOWORD(lparam) != lastwidth || HIWORD(lparam) != lastheight)) {
        lastwidth = LOWORD(lparam), lastheight = HIWORD(lparam);
        testing_support::reportmap(lastwidth, lastheight);
    }
    return result;
}

void watch(shell::Form1& shown) {
    shown.program().observe(runs);
    const HWND map = shown.map().window();
    mapprocedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(map, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listen)));
    RECT client;
    GetClientRect(map, &client);
    lastwidth = client.right, lastheight = client.bottom;
    testing_support::reportmap(lastwidth, lastheight);  // the first fit, made while creating
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    testing_support::reportcolours(shell::systemcolour(core::SystemColour::buttonface),
                                   shell::systemcolour(core::SystemColour::windowbackground));
    return shell::run(instance, show, watch);
}
