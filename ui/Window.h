// Window base of the form-and-control layer: one static window procedure binds the
// C++ object at WM_NCCREATE and dispatches to it. Exceptions never leave it.
#pragma once
#include <windows.h>

#include <string>

namespace qb::ui {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }

    std::wstring Text() const;
    void SetText(const std::wstring& text);
    bool Visible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }
    void Show(bool show);
    RECT Bounds() const;  // in the parent's client coordinates (screen for top-level windows)
    void SetBounds(int left, int top, int width, int height);
    void Move(int left, int top);
    int Tag() const { return static_cast<int>(::GetWindowLongPtrW(hwnd_, GWLP_ID)); }
    void SetTag(int tag) { ::SetWindowLongPtrW(hwnd_, GWLP_ID, tag); }
    void Invalidate() { ::InvalidateRect(hwnd_, nullptr, TRUE); }
    void Destroy();
    // The object of one of our windows; null for any other window, or one subclassed since.
    static Window* FromHandle(HWND hwnd);
    // Its mouse messages also go to this tooltip control (null: none), as a subclassing
    // tooltip would see them but without a window property looked up at every message.
    void RelayMouseTo(HWND tip) { tip_ = tip; }

protected:
    // Registers the class on first use; the class name is what tools see from outside.
    static void RegisterClassOnce(const wchar_t* className, UINT style = CS_DBLCLKS, HBRUSH background = nullptr,
                                  HCURSOR cursor = nullptr);
    HWND CreateWin(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y,
                   int w, int h, HWND parent, int id = 0);

    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) { return ::DefWindowProcW(hwnd_, msg, wParam, lParam); }

    HWND hwnd_ = nullptr;

private:
    HWND tip_ = nullptr;
    static LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

HINSTANCE Instance();
// A DLL that makes windows registers its classes under its own module, so they go
// away with it and never clash with the host program's classes of the same name.
void SetInstance(HINSTANCE instance);

// A shared font by face and point size at a DPI (0: the screen's), kept for the whole run.
HFONT GetFont(const wchar_t* face, int points, bool underline = false, bool bold = false, int dpi = 0);

}  // namespace qb::ui
