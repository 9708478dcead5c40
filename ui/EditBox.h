// Native edit and drop-down list controls as members of a form. The edit reports Enter
// (which a single-line edit otherwise drops with a beep).
#pragma once
#include <functional>
#include <string>

#include "Window.h"

namespace qb::ui {

class TEdit : public Window {
public:
    ~TEdit() override;
    void Create(HWND parent, int id, int x, int y, int width, int height, HFONT font);
    void SetEnabled(bool enabled) { ::EnableWindow(hwnd_, enabled); }
    std::function<void()> OnEnter;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
};

class TComboBox : public Window {
public:
    // A drop-down list: the user picks one of the entries, typing nothing.
    void Create(HWND parent, int id, int x, int y, int width, int dropHeight, HFONT font);
    void Add(const std::wstring& text);
    int ItemIndex() const;  // -1 when none is chosen
    void SetItemIndex(int index);
};

}  // namespace qb::ui
