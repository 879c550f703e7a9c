#pragma once

#include <windows.h>

namespace shell {

// The window procedure of a window class of ours: the object a window belongs to comes
// with CreateWindowEx's last argument, is kept in the window's GWLP_USERDATA, and gets
// every message in its respond(). It learns its window handle before any other message.
template <class Window>
LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr ? self->respond(message, wparam, lparam)
                           : DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace shell
