#include "startup.h"

namespace shell {

int run(HINSTANCE instance, int show, const std::function<void(Form1&)>& watch) {
    Form1::registerclasses(instance);
    Form1 form;
    form.create(instance);
    if (form.window() == nullptr) return 1;
    if (watch) watch(form);
    ShowWindow(form.window(), show);
    return messageloop();
}

}  // namespace shell
