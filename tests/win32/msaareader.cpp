// msaareader.exe: reads Nebulae!'s drawing area as a screen reader does, from a process of
// its own, through Microsoft Active Accessibility: the window captioned "Nebulae!", its
// child window, and that child's client object. One line each on stdout, UTF-8:
//   name NAME
//   role NUMBER                    ROLE_SYSTEM_GRAPHIC is 40
//   description DESCRIPTION
//   location LEFT TOP WIDTH HEIGHT on the screen, in pixels
//   action DEFAULTACTION
// With the argument "do" it then does the default action and says "done". A step that
// fails says which on stderr, with its HRESULT, and the exit status is 1.
//
// With the argument "focus" it follows the keyboard focus as a screen reader does, through
// EVENT_OBJECT_FOCUS (SetWinEventHook): it makes a window of its own the foreground window,
// then "Nebulae!" again, as a user switching windows does, and says for each focus event
// the window gets which of its windows it names (form or map), then for the last one the
// object AccessibleObjectFromEvent gives:
//   focus form|map ...              the windows the focus events named, in order
//   name NAME / role NUMBER / description DESCRIPTION
//   state focusable focused         those of the two flags the object's state has
#include <windows.h>

#include <fcntl.h>
#include <io.h>
// IID_IAccessible defined here: the one in mingw-w64's import libraries is no interface id.
#include <initguid.h>

#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    if (text == nullptr) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

int failed(const char* step, HRESULT result) {
    std::fprintf(stderr, "msaareader: %s failed: 0x%08lx\n", step,
                 static_cast<unsigned long>(result));
    return 1;
}

// A text property of the object itself; an empty one where it has none.
HRESULT say(const char* label, IAccessible* object,
            HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*), VARIANT self) {
    BSTR text = nullptr;
    const HRESULT result = (object->*property)(self, &text);
    if (FAILED(result)) return result;
    std::printf("%s %s\n", label, utf8(text).c_str());
    SysFreeString(text);
    return S_OK;
}

// The name, role and description of the object or its child, which a screen reader says
// first, one line each; the status, 1 where a step failed.
int introduce(IAccessible* object, VARIANT child) {
    HRESULT result = say("name", object, &IAccessible::get_accName, child);
    if (FAILED(result)) return failed("get_accName", result);
    VARIANT role;
    VariantInit(&role);
    if (FAILED(result = object->get_accRole(child, &role)) || role.vt != VT_I4) {
        return failed("get_accRole", result);
    }
    std::printf("role %ld\n", role.lVal);
    result = say("description", object, &IAccessible::get_accDescription, child);
    return FAILED(result) ? failed("get_accDescription", result) : 0;
}

int read(bool act) {
    const HWND form = FindWindowW(nullptr, L"Nebulae!");
    if (form == nullptr) return failed("finding the window", HRESULT_FROM_WIN32(GetLastError()));
    const HWND map = GetWindow(form, GW_CHILD);
    if (map == nullptr) return failed("finding its child", HRESULT_FROM_WIN32(GetLastError()));

    IAccessible* object = nullptr;
    HRESULT result = AccessibleObjectFromWindow(map, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&object));
    if (FAILED(result)) return failed("AccessibleObjectFromWindow", result);

    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    int status = introduce(object, self);
    LONG left = 0, top = 0, width = 0, height = 0;
    if (status != 0) {
        // introduce said which step failed
    } else if (FAILED(result = object->accLocation(&left, &top, &width, &height, self))) {
        status = failed("accLocation", result);
    } else if (std::printf("location %ld %ld %ld %ld\n", left, top, width, height),
               FAILED(result = say("action", object, &IAccessible::get_accDefaultAction, self))) {
        status = failed("get_accDefaultAction", result);
    } else if (act && FAILED(result = object->accDoDefaultAction(self))) {
        status = failed("accDoDefaultAction", result);
    } else if (act) {
        std::printf("done\n");
    }
    object->Release();
    return status;
}

// What the focus events named, and the window the last one came from.
struct Followed {
    HWND form = nullptr, map = nullptr;
    std::string windows;
    HWND last = nullptr;
    LONG object = 0, child = 0;
} followed;

void CALLBACK focusmoved(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (window != followed.form && window != followed.map) return;  // another program's
    followed.windows += window == followed.map ? " map" : " form";
    followed.last = window;
    followed.object = object;
    followed.child = child;
}

// Delivers this thread's messages (and with them the focus events) for a while.
void pump(DWORD milliseconds) {
    const ULONGLONG until = GetTickCount64() + milliseconds;
    MSG message;
    while (GetTickCount64() < until) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

int follow() {
    followed.form = FindWindowW(nullptr, L"Nebulae!");
    if (followed.form == nullptr) return failed("finding the window", E_FAIL);
    followed.map = GetWindow(followed.form, GW_CHILD);
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, focusmoved, 0, 0,
                        WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook == nullptr) return failed("SetWinEventHook", HRESULT_FROM_WIN32(GetLastError()));

    // Another window in front first, then Nebulae!'s again.
    const HWND other =
        CreateWindowExW(0, L"STATIC", L"Another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400,
                        200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    pump(1000);
    followed.windows.clear();
    followed.last = nullptr;
    SetForegroundWindow(followed.form);
    const ULONGLONG until = GetTickCount64() + 10000;
    while (followed.last != followed.map && GetTickCount64() < until) pump(100);
    pump(500);  // and whatever comes after it
    UnhookWinEvent(hook);
    DestroyWindow(other);
    std::printf("focus%s\n", followed.windows.c_str());
    if (followed.last == nullptr) return failed("waiting for a focus event", E_FAIL);

    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    HRESULT result = AccessibleObjectFromEvent(followed.last, static_cast<DWORD>(followed.object),
                                               static_cast<DWORD>(followed.child), &object, &child);
    if (FAILED(result)) return failed("AccessibleObjectFromEvent", result);
    int status = introduce(object, child);
    VARIANT state;
    VariantInit(&state);
    if (status != 0) {
        // introduce said which step failed
    } else if (FAILED(result = object->get_accState(child, &state)) || state.vt != VT_I4) {
        status = failed("get_accState", result);
    } else {
        std::printf("state%s%s\n", (state.lVal & STATE_SYSTEM_FOCUSABLE) ? " focusable" : "",
                    (state.lVal & STATE_SYSTEM_FOCUSED) ? " focused" : "");
    }
    object->Release();
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    _setmode(_fileno(stdout), _O_BINARY);  // bare \n line ends
    const bool act = argc > 1 && std::strcmp(argv[1], "do") == 0;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    const int status = argc > 1 && std::strcmp(argv[1], "focus") == 0 ? follow() : read(act);
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
