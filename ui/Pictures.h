// Picture controls: an image with its own bitmap that reports clicks, and a scroll box
// that scrolls its children horizontally.
#pragma once
#include <functional>

#include "Owned.h"
#include "Window.h"

namespace qb::ui {

// Shows its bitmap at (0, 0); the rest of the window is white. Draw on Canvas() and
// call Invalidate().
class TImage : public Window {
public:
    void Create(HWND parent, const wchar_t* className, const std::wstring& text, int x, int y, int width, int height,
                bool visible, int id = 0);
    // A new white bitmap of this size.
    void SetPictureSize(int width, int height);
    void FillWhite();
    HDC Canvas() const { return dc_.get(); }
    SIZE PictureSize() const { return size_; }
    std::function<void(POINT)> OnClick;  // where the left button came up, in this window

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    UniqueDC dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ oldBitmap_ = nullptr;
    SIZE size_{0, 0};
    bool pressed_ = false;
};

class TScrollBox : public Window {
public:
    static constexpr const wchar_t* kClass = L"TScrollBox";
    void Create(HWND parent, const std::wstring& text, int x, int y, int width, int height, int id = 0);
    // Scroll range from the widest child; back to the start.
    void Reset();
    int LineStep = 32;  // one arrow click or wheel notch

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void ScrollTo(int pos);
    int ContentWidth() const;
    int pos_ = 0;
};

}  // namespace qb::ui
