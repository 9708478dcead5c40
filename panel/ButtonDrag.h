// Arranging the panel's buttons by dragging them with the left button: to another cell of
// their tab, onto the tab bar after the wheel chose another tab, or onto a tab's entry of
// the tab menu (a right click during the drag opens it). While a button is dragged its
// picture follows the pointer and the others make room where it would land. The last move
// can be undone from the button menu until the next change.
#pragma once
#include <functional>
#include <optional>

#include "Menu.h"
#include "PanelContent.h"
#include "Window.h"
#include "drag_arrange.h"

namespace qb {

class ButtonDrag : public ui::Window {
public:
    static constexpr const wchar_t* kClass = L"TButtonDragImage";
    ButtonDrag(PanelContent& list, HWND panel, HWND tabBar, ui::PopupMenu& tabMenu)
        : list_(list), panel_(panel), tabBar_(tabBar), tabMenu_(tabMenu) {}
    ~ButtonDrag() override;

    // From a button whose press became a drag; false when a drag runs already.
    bool Start(int index, POINT pressScreen);
    bool Dragging() const { return index_ >= 0; }
    void Cancel();

    bool CanUndo() const { return undo_.has_value(); }
    void UndoMove();
    // Any change of tabs or buttons but a move ends what can be undone.
    void ModelChanged() { undo_.reset(); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Follow(POINT screen);
    void ShowGapAt(POINT screen);
    void Drop(POINT screen);
    void DropOnTabMenu(POINT screen);
    void Finish();
    void Move(int toTab, int toSlot);
    // The landing slot on the shown tab under the point; -1 when it is not over its page.
    int SlotAt(POINT screen) const;
    bool OverTabBar(POINT screen) const;

    PanelContent& list_;
    const PanelModel& Model() const { return list_.Model(); }
    PanelView& View() { return list_.View(); }
    const PanelView& View() const { return list_.View(); }
    HWND panel_;
    HWND tabBar_;
    ui::PopupMenu& tabMenu_;
    int index_ = -1;    // the dragged item, -1 when none
    int fromTab_ = -1;  // its tab when the drag began
    int fromSlot_ = -1;
    POINT grab_{};      // the press point inside the button
    int gapTab_ = -1;   // the tab whose buttons stand around a gap now
    int gap_ = -1;
    HICON icon_ = nullptr;  // the button's, owned by the list
    bool inMenu_ = false;
    int side_ = 0, iconSide_ = 0;  // the picture's and its icon's, in pixels
    std::optional<MoveUndo> undo_;
};

}  // namespace qb
