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
    int status = 0;
    VARIANT role;
    VariantInit(&role);
    LONG left = 0, top = 0, width = 0, height = 0;
    if (FAILED(result = say("name", object, &IAccessible::get_accName, self))) {
        status = failed("get_accName", result);
    } else if (FAILED(result = object->get_accRole(self, &role)) || role.vt != VT_I4) {
        status = failed("get_accRole", result);
    } else if (std::printf("role %ld\n", role.lVal),
               FAILED(result =
                          say("description", object, &IAccessible::get_accDescription, self))) {
        status = failed("get_accDescription", result);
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

}  // namespace

int main(int argc, char* argv[]) {
    _setmode(_fileno(stdout), _O_BINARY);  // bare \n line ends
    const bool act = argc > 1 && std::strcmp(argv[1], "do") == 0;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    const int status = read(act);
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
