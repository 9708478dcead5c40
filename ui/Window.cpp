/*
 * Ties C++ objects to native windows and sends their messages to the virtual HandleMessage.
 * CreateWin passes the object as the creation parameter, StaticProc stores it in the window's user
 * data at WM_NCCREATE, and from then on finds it there until WM_NCDESTROY breaks the link. Classes
 * must be registered before CreateWin, and SetInstance belongs before both, since the module is
 * part of a class's identity. GetFont adds a cache of fonts shared by all callers.
 */
#include "Window.h"

#include <commctrl.h>

#include <map>
#include <tuple>

#include "MessageBoxes.h"
#include "Owned.h"
#include "WindowDpi.h"
#include "WindowText.h"
#include "file_text.h"

namespace qb::ui {

namespace {
HINSTANCE g_instance = nullptr;
}  // namespace

// Without SetInstance this is the module of the running program, even when the code sits in a DLL.
HINSTANCE Instance() { return g_instance ? g_instance : ::GetModuleHandleW(nullptr); }
void SetInstance(HINSTANCE instance) { g_instance = instance; }

Window::~Window() { Destroy(); }

// The window's own handlers see its destruction (the main window saves then). From
// ~Window only the base part is left, so the messages reach the default procedure.
void Window::Destroy() {
    if (hwnd_) ::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

std::wstring Window::Text() const { return WindowText(hwnd_); }

void Window::SetText(const std::wstring& text) { ::SetWindowTextW(hwnd_, text.c_str()); }

// SW_SHOWNA shows the window without activating it, so the focus stays where it was.
void Window::Show(bool show) { ::ShowWindow(hwnd_, show ? SW_SHOWNA : SW_HIDE); }

RECT Window::Bounds() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    // GetParent returns the owner of a popup window, so the style is checked too; otherwise an
    // owned popup would get coordinates relative to its owner.
    if (HWND parent = ::GetParent(hwnd_); parent && (::GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Window::SetBounds(int left, int top, int width, int height) {
    ::SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Move(int left, int top) {
    ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

void Window::RegisterClassOnce(const wchar_t* className, UINT style, HBRUSH background, HCURSOR cursor) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // The first registration of a name wins: a later call with another style, background or cursor
    // changes nothing.
    if (::GetClassInfoExW(Instance(), className, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = StaticProc;
    wc.hInstance = Instance();
    wc.hCursor = cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = ::LoadIconW(Instance(), MAKEINTRESOURCEW(1));
    wc.lpszClassName = className;
    ::RegisterClassExW(&wc);
}

// hwnd_ is set by StaticProc during this call, not from the result, so handlers can already use it
// in WM_CREATE.
HWND Window::CreateWin(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y,
                       int w, int h, HWND parent, int id) {
    return ::CreateWindowExW(exStyle, className, text.c_str(), style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), this);
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return Default(msg, wParam, lParam); }

Window* Window::FromHandle(HWND hwnd) {
    // User data holds a Window pointer only if StaticProc is the window's procedure; in a foreign
    // window it could be anything, and the cast would be wrong.
    if (!hwnd || ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(StaticProc)) return nullptr;
    return reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK Window::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self) self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no object is
    // bound yet.
    if (!self) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    if (self->tip_ && msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        // The tooltip expects a whole MSG, so one is rebuilt from the arguments. It is relayed
        // before the handler runs, whatever the handler then does.
        MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        ::SendMessageW(self->tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    try {
        const LRESULT r = self->HandleMessage(msg, wParam, lParam);
        // The last message a window gets. The link is cut after the handler has run, so the
        // handler still has a valid hwnd_ but must not delete the object.
        if (msg == WM_NCDESTROY) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
        }
        return r;
    } catch (const std::exception& e) {
        // The loop reports errors and goes on, as the standard error box does.
        ShowError(nullptr, FromUtf8Or1251(e.what()));
    } catch (...) {
    }
    // Reached only after an exception. The answer is 0 for any message, which at WM_NCCREATE makes
    // the creation fail.
    return 0;
}

HFONT GetFont(const wchar_t* face, int points, bool underline, bool bold, int dpi) {
    static std::map<std::tuple<std::wstring, int, bool, bool, int>, UniqueFont> fonts;
    // Resolved before the key is built, so 0 and the screen's DPI given outright share one entry.
    if (dpi <= 0) dpi = ScreenDpi();
    auto key = std::make_tuple(std::wstring(face), points, underline, bold, dpi);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
    const int height = FontHeight(points, dpi);
    HFONT f = ::CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    // The cache owns the font; callers must not delete the handle they get.
    fonts.emplace(key, UniqueFont(f));
    return f;
}

}  // namespace qb::ui
