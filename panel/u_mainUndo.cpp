// "Отменить удаление": what one click of "Удалить" or "Удалить закладку" took away is
// kept until the next change, and put back in its place from the menu that deleted it
// or with Ctrl+Z.
#include "u_main.h"

#include "Commands.h"
#include "MainIds.h"

namespace qb {

namespace {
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
    std::optional<Deletion> d;
    panel_->Change(PanelChange::Edit, [&](PanelModel& m) { d = DeleteButton(m, tag); });
    if (d) RememberDeletion(std::move(*d));
}

void TfrmMain::DeleteShownTab() {
    std::optional<Deletion> d;
    panel_->Change(PanelChange::Edit, [&](PanelModel& m) { d = DeleteTab(m, m.ActiveTab()); });
    if (!d) return;
    const size_t gone = d->Buttons.size();
    RememberDeletion(std::move(*d));
    if (gone > 0) {
        pnlActivePanel.SetText(L"Удалено кнопок вместе с закладкой: " + std::to_wstring(gone));
        ::SetTimer(hwnd_, kTimerTabBar, kTabBarNoteMs, nullptr);
    }
}

void TfrmMain::UndoDeletion() {
    if (!deletion_) return;
    const Deletion d = std::move(*deletion_);
    ForgetDeletion();
    panel_->Change(PanelChange::Restore, [&](PanelModel& m) { Restore(m, d); });
    EndTabBarNote();
}

void TfrmMain::EndTabBarNote() {
    ::KillTimer(hwnd_, kTimerTabBar);
    if (panel_ && panel_->Model().TabCount() > 0) pnlActivePanel.SetText(ShownTabName());
}

}  // namespace qb
