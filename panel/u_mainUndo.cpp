// "Отменить удаление": what one click of "Удалить" or "Удалить закладку" took away is
// kept until the next change, and put back in its place from the menu that deleted it
// or with Ctrl+Z.
#include "u_main.h"

#include "Commands.h"

namespace qb {

namespace {
constexpr UINT_PTR kTimerTabBar = 3;  // the tab bar's note after a tab went with its buttons
constexpr UINT kTabBarNoteMs = 5000;
}  // namespace

void TfrmMain::RememberDeletion(Deletion d) {
    ForgetDeletion();
    deletion_ = std::move(d);
    const bool tab = deletion_->Kind == Deletion::What::Tab;
    // "Отменить удаление" comes right after the entry that deleted, in that entry's menu.
    ui::PopupMenu& menu = tab ? static_cast<ui::PopupMenu&>(pmuPanels) : pmuButtons;
    ui::InsertOptional(menu, tab ? menus::kTabMenu : menus::kButtonMenu, kCmdUndoDelete,
                       [this] { OnCommand(kCmdUndoDelete, nullptr); });
}

void TfrmMain::ForgetDeletion() {
    if (!deletion_) return;
    deletion_.reset();
    if (pmuButtons.HasItem(kCmdUndoDelete)) pmuButtons.RemoveItem(kCmdUndoDelete);
    if (pmuPanels.HasItem(kCmdUndoDelete)) pmuPanels.RemoveItem(kCmdUndoDelete);
}

void TfrmMain::DeleteButtonUndoably(int tag) {
    Launcher& m = *model_;
    if (!m.Data().ValidItem(tag)) return;
    Deletion d;
    d.Kind = Deletion::What::Button;
    d.Tab = m.Data().TabOfItem(tag);
    d.Buttons.push_back({tag, m.Data().SlotOfItem(tag), m.Item(tag)});
    m.DeleteButton(tag);
    RememberDeletion(std::move(d));
}

void TfrmMain::DeleteShownTab() {
    Launcher& m = *model_;
    const int a = m.ActiveTab();
    Deletion d;
    d.Kind = Deletion::What::Tab;
    d.Tab = a;
    d.TabName = m.TabName(a);
    const std::vector<int> items = m.Data().ItemsOfTab(a);
    for (size_t s = 0; s < items.size(); ++s) d.Buttons.push_back({items[s], static_cast<int>(s), m.Item(items[s])});
    SortForRestore(d.Buttons);
    // The last tab is replaced by an empty tab "New".
    d.ReplacedByNew = m.TabCount() == 1;
    if (d.ReplacedByNew) m.AddTab(L"New");
    m.SelectTab(0);
    m.DeleteTab(a);
    m.SelectTab(0);
    const size_t gone = d.Buttons.size();
    RememberDeletion(std::move(d));
    if (gone > 0) {
        pnlActivePanel.SetText(L"Удалено кнопок вместе с закладкой: " + std::to_wstring(gone));
        ::SetTimer(hwnd_, kTimerTabBar, kTabBarNoteMs, nullptr);
    }
}

void TfrmMain::UndoDeletion() {
    if (!deletion_) return;
    Deletion d = std::move(*deletion_);
    ForgetDeletion();
    Launcher& m = *model_;
    restoring_ = true;
    if (d.Kind == Deletion::What::Tab) {
        m.InsertTab(d.Tab, d.TabName);
        // The empty "New" that took the place of the only tab goes again.
        if (d.ReplacedByNew && m.TabCount() == 2) m.DeleteTab(1);
    }
    for (const DeletedButton& b : d.Buttons) m.InsertItem(d.Tab, b.Slot, b.Index, b.Data);
    m.SelectTab(d.Tab);
    restoring_ = false;
    EndTabBarNote();
}

void TfrmMain::EndTabBarNote() {
    ::KillTimer(hwnd_, kTimerTabBar);
    if (model_ && model_->TabCount() > 0) pnlActivePanel.SetText(model_->TabName(model_->ActiveTab()));
}

bool TfrmMain::IsTabBarNoteTimer(UINT_PTR id) const { return id == kTimerTabBar; }

}  // namespace qb
