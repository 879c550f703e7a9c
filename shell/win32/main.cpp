#include <windows.h>

#include "form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    shell::Form1::registerclasses(instance);
    shell::Form1 form;
    form.create(instance);
    if (form.window() == nullptr) return 1;
    ShowWindow(form.window(), show);

    return shell::messageloop();
}
