#include "accessible.h"

// The interface ids are defined here, once: the IID_IAccessible that mingw-w64's import
// libraries give is no interface id, and QueryInterface would never match it.
#include <initguid.h>

#include <oleacc.h>

#include "canvas.h"
#include "shell/core/accessibletext.h"

namespace shell {

namespace {

static_assert(sizeof(OLECHAR) == sizeof(char16_t), "OLECHAR is UTF-16 on Windows");

HRESULT text(const char16_t* words, BSTR* result) {
    if (result == nullptr) return E_POINTER;
    *result = SysAllocString(reinterpret_cast<const OLECHAR*>(words));
    return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

bool isself(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// map's client area as a picture with a name, a description and a default action; where,
// whose child, in what state and how to move on from it come from Windows' standard object
// for the same window.
class MapAccessible final : public IAccessible {
  public:
    MapAccessible(HWND map, IAccessible* standard) : map(map), standard(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: clients of MSAA call through the interface, not by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // What map is and does.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!isself(child)) return standard->get_accName(child, name);
        return text(core::accessibletext::mapname, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (!isself(child)) return standard->get_accDescription(child, description);
        return text(core::accessibletext::mapdescription, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!isself(child)) return standard->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_GRAPHIC;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (!isself(child)) return standard->get_accDefaultAction(child, action);
        return text(core::accessibletext::paintaction, action);
    }
    // Posted: the call returns at once, and the core takes it as a click on the map, after
    // the input that came before it.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!isself(child)) return standard->accDoDefaultAction(child);
        const bool posted = PostMessageW(GetParent(map), WM_COMMAND,
                                         MAKEWPARAM(GetDlgCtrlID(map), Canvas::activated),
                                         reinterpret_cast<LPARAM>(map));
        return posted ? S_OK : E_FAIL;
    }

    // The rest, as the standard object of map's client area has it.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return standard->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return standard->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return standard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard->put_accValue(child, value);
    }

  private:
    ~MapAccessible() { standard->Release(); }

    LONG references = 1;
    HWND map;
    IAccessible* standard;  // owned: one reference, released with this object
};

}  // namespace

LRESULT accessibleobject(HWND map, WPARAM wparam, LPARAM lparam) {
    // The object id is a DWORD, however wide LPARAM is.
    if (static_cast<LONG>(lparam) != OBJID_CLIENT) {
        return DefWindowProcW(map, WM_GETOBJECT, wparam, lparam);
    }
    // The answer is marshalled through COM, and the calls that follow come back through the
    // message loop: this thread is a single-threaded apartment from the first question on,
    // for as long as the program runs.
    [[maybe_unused]] static const HRESULT apartment =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(map, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&standard)))) {
        return DefWindowProcW(map, WM_GETOBJECT, wparam, lparam);
    }
    auto* object = new MapAccessible(map, standard);
    const LRESULT result = LresultFromObject(IID_IAccessible, wparam, object);
    object->Release();  // the result holds its own reference
    return result;
}

}  // namespace shell
