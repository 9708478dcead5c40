/*
 * Lets assistive programs ask a window about itself and about the parts painted inside it.
 * AnswerGetObject, given the lParam of WM_GETOBJECT, wraps the window and its shared
 * AccessibleInfo in a COM object and returns it as an LRESULT the reader can open. Child id 0
 * means the window and ids from 1 mean the painted parts, and PartIndex turns ids into indices for
 * the queries that take one. A default action goes the other way: it is posted to the window as a
 * registered message, and RunAccessibleDefault carries it out there.
 */
#include "Accessible.h"

#include <oleacc.h>

#include "WindowText.h"

namespace qb::ui {

namespace {

// Bound at run time from the system folder: the import tables stay as they were, and
// a system without the accessibility library simply answers nothing.
template <class Fn>
Fn SystemProc(const wchar_t* dll, const char* name) {
    // A module that is already loaded is used as it is. One loaded here is never freed, because
    // callers keep the returned pointers in statics for the life of the process.
    HMODULE module = ::GetModuleHandleW(dll);
    if (!module) {
        wchar_t dir[MAX_PATH];
        const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
        // On success the count excludes the terminator, while a buffer that is too small yields
        // the size needed; so n of MAX_PATH or more means dir holds no usable path.
        if (n == 0 || n >= MAX_PATH) return nullptr;
        module = ::LoadLibraryW((std::wstring(dir, n) + L"\\" + dll).c_str());
    }
    // Null when the DLL or the export is missing; callers check it and answer that there is
    // nothing.
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// Sets only the type tag and releases nothing, because an out VARIANT may arrive uninitialised.
void Empty(VARIANT* v) { v->vt = VT_EMPTY; }


// One object per question: it reads the window each time, so it never goes stale, and
// answers nothing once the window is gone.
class WindowAccessible final : public IAccessible {
public:
    // Sharing the info keeps its callbacks alive for as long as a reader holds this object, even
    // after the window has dropped its own copy.
    WindowAccessible(HWND window, std::shared_ptr<const AccessibleInfo> info)
        : window_(window), info_(std::move(info)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves
        // for the three ids.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // COM rule: a pointer handed out carries its own reference, which the receiver
            // releases.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG n = ::InterlockedDecrement(&refs_);
        // The count is returned from the local n, since refs_ no longer exists after the delete.
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

    // IDispatch: readers use the interface's own methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        // Zero tells callers that there is no type information, which agrees with the E_NOTIMPL
        // answers below.
        if (!n) return E_POINTER;
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        // This object describes the client area, whose parent is the window object around it; the
        // system's standard object for OBJID_WINDOW is handed back for that.
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!Alive()) return E_FAIL;
        using Create = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
        static const auto create = SystemProc<Create>(L"oleacc.dll", "CreateStdAccessibleObject");
        if (!create) return S_FALSE;
        return create(window_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));
    }
    // Counts the painted parts only, so the valid part ids are 1 up to this number.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        if (!Alive()) return E_FAIL;
        *count = static_cast<long>(Parts().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The parts are simple elements: the reader asks this object about them.
        return PartIndex(child) >= 0 ? S_FALSE : E_INVALIDARG;
    }
    // The window is named by its current text, a part by the Name in a freshly fetched list.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Answer(child, name, [this](int part, std::wstring& text) {
            text = part < 0 ? Text() : Parts()[static_cast<size_t>(part)].Name;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        // S_FALSE with a null string means a valid element that has no value; an unknown id is an
        // error instead.
        return Known(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        return Known(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        Empty(role);
        if (!Known(child)) return E_INVALIDARG;
        const int part = PartIndex(child);
        role->vt = VT_I4;
        // PartIndex gives -1 for the window, which takes the role from the shared info.
        role->lVal = part < 0 ? info_->Role : Parts()[static_cast<size_t>(part)].Role;
        return S_OK;
    }
    // Starts from the stored state and adds what can change at any moment, read from the window at
    // the time of the call.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        Empty(state);
        if (!Known(child)) return E_INVALIDARG;
        const int part = PartIndex(child);
        state->vt = VT_I4;
        if (part >= 0) {
            state->lVal = Parts()[static_cast<size_t>(part)].State;
            // A part has no window to test, so it counts as invisible whenever the window that
            // paints it is hidden.
            if (!::IsWindowVisible(window_)) state->lVal |= STATE_SYSTEM_INVISIBLE;
            return S_OK;
        }
        long s = info_->State;
        if (!::IsWindowVisible(window_)) s |= STATE_SYSTEM_INVISIBLE;
        if (!::IsWindowEnabled(window_)) s |= STATE_SYSTEM_UNAVAILABLE;
        // GetFocus knows only the calling thread's focus, so this test holds only when the call
        // runs on the window's own thread.
        if (::GetFocus() == window_) s |= STATE_SYSTEM_FOCUSED;
        state->lVal = s;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (!help) return E_POINTER;
        *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        if (!keys) return E_POINTER;
        *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        Empty(focus);
        if (!Alive()) return E_FAIL;
        // Focus is reported for the window as a whole, never for a single part.
        if (::GetFocus() != window_) return S_FALSE;
        focus->vt = VT_I4;
        focus->lVal = CHILDID_SELF;
        return S_OK;
    }
    // Reports the first part marked selected, even if several are. Index 2 becomes child id 3,
    // because id 0 is the window.
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        Empty(selection);
        if (!Alive()) return E_FAIL;
        const std::vector<AccessiblePart> parts = Parts();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].State & STATE_SYSTEM_SELECTED) {
                selection->vt = VT_I4;
                selection->lVal = static_cast<long>(i + 1);
                return S_OK;
            }
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        // The same action text is given for the window and for its parts.
        return Answer(child, action, [this](int, std::wstring& text) { text = info_->DefaultAction; });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    // Converts corner coordinates to position and size: left 10 and right 110 give width 100. The
    // rectangles are in screen coordinates in both cases.
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        if (!Known(child)) return E_INVALIDARG;
        const int part = PartIndex(child);
        RECT r{};
        if (part >= 0)
            r = Parts()[static_cast<size_t>(part)].Screen;
        else
            ::GetWindowRect(window_, &r);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) Empty(end);
        return S_FALSE;
    }
    // Parts are tried before the window, because they lie inside it and would otherwise never be
    // found. Where parts overlap, the first in the list wins.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (!hit) return E_POINTER;
        Empty(hit);
        if (!Alive()) return E_FAIL;
        const POINT p{x, y};
        const std::vector<AccessiblePart> parts = Parts();
        for (size_t i = 0; i < parts.size(); ++i) {
            // A hidden or scrolled-off part may still have a rectangle, so its state is checked as
            // well as the point.
            if (::PtInRect(&parts[i].Screen, p) && !(parts[i].State & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
                hit->vt = VT_I4;
                hit->lVal = static_cast<long>(i + 1);
                return S_OK;
            }
        }
        RECT r;
        ::GetWindowRect(window_, &r);
        if (!::PtInRect(&r, p)) return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        return S_OK;
    }
    // Posts the request and returns at once, so S_OK means accepted, not finished. The index is
    // shifted back to a child id: -1 becomes 0 for the window, 2 becomes 3.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!Known(child)) return E_INVALIDARG;
        if (!info_->DoDefault) return DISP_E_MEMBERNOTFOUND;
        ::PostMessageW(window_, AccessibleDefaultMessage(), static_cast<WPARAM>(PartIndex(child) + 1), 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    bool Alive() const { return ::IsWindow(window_) != FALSE; }
    std::vector<AccessiblePart> Parts() const { return info_->Parts ? info_->Parts() : std::vector<AccessiblePart>{}; }
    // -1 for the window itself, else the part's index; -2 when the id names nothing.
    int PartIndex(const VARIANT& child) const {
        // A destroyed window yields -2 for whatever id is asked, so the methods that check Known
        // then return E_INVALIDARG.
        if (child.vt != VT_I4 || !Alive()) return -2;
        if (child.lVal == CHILDID_SELF) return -1;
        const long n = static_cast<long>(Parts().size());
        // With three parts, ids 1 to 3 give indices 0 to 2, and id 4 gives -2.
        return child.lVal >= 1 && child.lVal <= n ? static_cast<int>(child.lVal - 1) : -2;
    }
    bool Known(const VARIANT& child) const { return PartIndex(child) >= -1; }
    std::wstring Text() const { return WindowText(window_); }
    // Shared path for the string answers: fill gets the part index (-1 for the window) and writes
    // the text, which is then copied into a BSTR that the caller must free. Empty text gives
    // S_FALSE and a null string.
    template <class Fill>
    HRESULT Answer(const VARIANT& child, BSTR* out, Fill fill) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!Known(child)) return E_INVALIDARG;
        std::wstring text;
        fill(PartIndex(child), text);
        if (text.empty()) return S_FALSE;
        using Alloc = BSTR(WINAPI*)(const OLECHAR*, UINT);
        static const auto alloc = SystemProc<Alloc>(L"oleaut32.dll", "SysAllocStringLen");
        if (!alloc) return E_FAIL;
        *out = alloc(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1 for the creator, who must call Release once.
    LONG refs_ = 1;
    HWND window_;
    std::shared_ptr<const AccessibleInfo> info_;
};

}  // namespace

// Returns nonzero only when an object was really handed over; callers treat 0 as unanswered and
// fall through to default handling.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, const std::shared_ptr<const AccessibleInfo>& info) {
    if (!info) return 0;
    // Only the low 32 bits are compared, because the negative object id may arrive in a 64-bit
    // lParam either sign-extended or zero-extended.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return 0;
    using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    static const auto lresultFromObject = SystemProc<FromObject>(L"oleacc.dll", "LresultFromObject");
    using Init = HRESULT(WINAPI*)(LPVOID);
    static const auto coInitialize = SystemProc<Init>(L"ole32.dll", "CoInitialize");
    if (!lresultFromObject || !coInitialize) return 0;
    // The object goes to other processes through COM; repeated calls are harmless.
    coInitialize(nullptr);
    auto* object = new WindowAccessible(window, info);
    const LRESULT r = lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
    // Drops the creator's reference. What keeps the object alive from here is the reference taken
    // by LresultFromObject; if that call failed, the object is deleted now.
    object->Release();
    return r;
}

// The system gives the same number for the same string throughout the session, and it cannot
// collide with the WM_USER or WM_APP messages of a window.
UINT AccessibleDefaultMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"QuillbankAccessibleDefault");
    return message;
}

// Returns true only if the action ran, so a window can place this ahead of its default handling.
// Child id 0 stands for the window itself.
bool RunAccessibleDefault(UINT msg, WPARAM wParam, const AccessibleInfo* info) {
    if (msg != AccessibleDefaultMessage() || !info || !info->DoDefault) return false;
    info->DoDefault(static_cast<long>(wParam));
    return true;
}

}  // namespace qb::ui
