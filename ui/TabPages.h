// A page control: the native tab control for the tabs, and one page window per tab
// whose text is the tab's name. Pages are siblings laid over the tab control's display
// area, so the tab control itself stays a keyboard stop and the pages are containers.
#pragma once
#include <memory>
#include <vector>

#include "Owned.h"
#include "Window.h"

namespace qb::ui {

// A page: a plain background for the controls on it; their notifications and
// scroll messages go on to the form, as if the controls sat on the form itself.
class TTabSheet : public Window {
public:
    static constexpr const wchar_t* kClass = L"TTabSheet";
    void Create(HWND parent, const std::wstring& caption, const RECT& bounds, COLORREF color);
    COLORREF Color() const { return color_; }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    UniqueBrush brush_;
    COLORREF color_ = RGB(255, 255, 255);
};

class TPageControl {
public:
    void Create(HWND parent, int id, int x, int y, int width, int height, HFONT font);
    HWND Handle() const { return tab_; }
    // Adds a tab and its page; call for every tab before the first is shown.
    TTabSheet& AddPage(const std::wstring& caption, COLORREF color);
    int Count() const { return static_cast<int>(pages_.size()); }
    TTabSheet& Page(int index) { return *pages_[static_cast<size_t>(index)]; }
    int ActiveIndex() const;
    void SetActive(int index);
    // The form passes its WM_NOTIFY here; true when it was the tab control's.
    bool HandleNotify(const NMHDR& hdr);

private:
    void ShowActivePage();
    RECT PageBounds() const;

    HWND tab_ = nullptr;
    std::vector<std::unique_ptr<TTabSheet>> pages_;
};

}  // namespace qb::ui
