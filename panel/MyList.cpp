#include "MyList.h"

#include <shellapi.h>

#include <algorithm>

#include "layout.h"
#include "text_rules.h"

namespace qb {

TMyItem::~TMyItem() {
    if (SharedIcon) Icon.release();
}

ResolvedIcon ResolveIcon(const std::wstring& target, const std::wstring& iconFile, uint8_t kind, int32_t iconIndex) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HICON icon = nullptr;
    bool shared = false;
    const DWORD attributes = iconFile.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(iconFile.c_str());
    const bool iconFileExists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Index -1 (no icon chosen) would make ExtractIcon count the icons instead of
    // returning one: such a button shows its target's own icon.
    if (iconFileExists && iconIndex >= 0) {
        icon = ::ExtractIconW(instance, iconFile.c_str(), static_cast<UINT>(iconIndex));
        if (icon == reinterpret_cast<HICON>(1)) icon = nullptr;  // "not an icon file"
    } else if (kind == 1) {
        icon = ::LoadIconW(instance, L"Z_LINKICON");
        shared = true;
    } else {
        SHFILEINFOW info{};
        if (::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICON)) icon = info.hIcon;
    }
    if (!icon) {
        icon = ::LoadIconW(nullptr, IDI_APPLICATION);
        shared = true;
    }
    return {icon, shared};
}

int Launcher::AddTab(const std::wstring& name) { return InsertTab(Panels.Count(), name); }

int Launcher::InsertTab(int index, const std::wstring& name) {
    index = std::clamp(index, 0, Panels.Count());
    auto tab = std::make_unique<TTabEntry>();
    tab->Name = name;
    tab->Panel = std::make_unique<ui::TMyPanel>();
    RECT area;
    ::GetClientRect(host_.ButtonArea, &area);
    tab->Panel->Create(host_.ButtonArea, L"TMyPanel", name, 0, 0, area.right, area.bottom, ui::TMyPanel::Frame::Bevel,
                       RGB(255, 255, 255), false);
    if (HWND page = tab->Panel->Handle()) {
        tab->Panel->OnContextMenu = [this, page](POINT pt, HWND source) {
            if (host_.PageMenu) host_.PageMenu(source ? source : page, pt);
        };
        if (host_.Tips) host_.Tips->Add(page);
    } else {
        ++missingWindows_;
    }
    TTabEntry* raw = tab.get();
    // The tabs' radio entries follow the menu's fixed entries, in tab order.
    const int position = host_.TabMenu->Count() - Panels.Count() + index;
    tab->MenuItem = host_.TabMenu->InsertItem(
        position, name,
        [this, raw] {
            for (int i = 0; i < Panels.Count(); ++i)
                if (Panels.Tabs[i].get() == raw) SelectTab(raw->MenuTag);
        },
        0, true);
    Panels.Tabs.insert(Panels.Tabs.begin() + index, std::move(tab));
    for (int i = index; i < Panels.Count(); ++i) Panels.Tabs[i]->MenuTag = i;
    if (Panels.Count() > 1 && Panels.ActiveTab >= index) ++Panels.ActiveTab;  // the shown tab stays shown
    Changed();
    return index;
}

void Launcher::SelectTab(int index) {
    if (index < 0 || index >= Panels.Count()) return;
    if (Panels.ActiveTab >= 0 && Panels.ActiveTab < Panels.Count()) Panels.Tabs[Panels.ActiveTab]->Panel->Show(false);
    Panels.ActiveTab = index;
    TTabEntry& tab = *Panels.Tabs[index];
    tab.Panel->Show(true);
    ::CheckMenuRadioItem(host_.TabMenu->Handle(), tab.MenuItem, tab.MenuItem, tab.MenuItem, MF_BYCOMMAND);
    // Only this tab's entry is checked: uncheck the others explicitly, they need not be adjacent.
    for (const auto& other : Panels.Tabs)
        if (other.get() != &tab) host_.TabMenu->SetChecked(other->MenuItem, false);
    host_.ShowTabName(tab.Name);
}

void Launcher::RenameTab(int index, const std::wstring& name) {
    if (index < 0 || index >= Panels.Count()) return;
    TTabEntry& tab = *Panels.Tabs[index];
    tab.Name = name;
    tab.Panel->SetText(name);
    host_.TabMenu->SetCaption(tab.MenuItem, name);
    if (index == Panels.ActiveTab) host_.ShowTabName(name);
    Changed();
}

void Launcher::DeleteTab(int index) {
    if (index < 0 || index >= Panels.Count()) return;
    TTabEntry& tab = *Panels.Tabs[index];
    while (!tab.Buttons.empty()) DeleteItem(tab.Buttons.back()->Tag);
    if (host_.Tips && tab.Panel->Handle()) host_.Tips->Remove(tab.Panel->Handle());
    host_.TabMenu->RemoveItem(tab.MenuItem);
    for (int i = index + 1; i < Panels.Count(); ++i) Panels.Tabs[i]->MenuTag -= 1;
    Panels.Tabs.erase(Panels.Tabs.begin() + index);
    Changed();
}

void Launcher::SetSlot(TMyItem& item, int slot) {
    item.Slot = slot;
    if (!item.Button) return;
    item.Button->Slot = slot;
    const SlotPoint p = SlotPosition(slot, host_.IconsPerRow());
    item.Button->Move(p.Left, p.Top);
}

void Launcher::UpdatePanelHeight() { host_.SetPanelHeight(PanelHeight(MaxButtonCount, host_.IconsPerRow())); }

void Launcher::SetIcon(TMyItem& item) {
    if (item.SharedIcon) item.Icon.release();
    const ResolvedIcon r = ResolveIcon(item.Target, item.IconFile, item.Kind, item.IconIndex);
    item.Icon.reset(r.Icon);
    item.SharedIcon = r.Shared;
    if (item.Button) item.Button->SetIcon(r.Icon);
}

int Launcher::AddItem(int tabIndex, const std::wstring& target, uint8_t kind, const std::wstring& hint,
                      const std::wstring& iconFile, int32_t iconIndex, const std::wstring& workDir,
                      const std::wstring& params, int32_t showMode) {
    const ItemDefaults d = ApplyAddItemDefaults(target, kind, iconFile, iconIndex, workDir);
    ButtonData b{target, kind, hint.empty() ? DefaultTooltip(target, kind) : hint, d.IconFile, d.IconIndex, d.WorkDir,
                 params, showMode};
    TTabEntry& tab = *Panels.Tabs[tabIndex];
    return InsertItem(tabIndex, static_cast<int>(tab.Buttons.size()), Items.Count(), b);
}

ButtonData Launcher::ItemData(int index) {
    const TMyItem& item = Items[index];
    return {item.Target, item.Kind, item.Hint, item.IconFile, item.IconIndex, item.WorkDir, item.Params, item.ShowMode};
}

int Launcher::InsertItem(int tabIndex, int slot, int index, const ButtonData& b) {
    TTabEntry& tab = *Panels.Tabs[tabIndex];
    slot = std::clamp(slot, 0, static_cast<int>(tab.Buttons.size()));
    index = std::clamp(index, 0, Items.Count());
    auto item = std::make_unique<TMyItem>();
    item->Target = b.Target;
    item->Kind = b.Kind;
    item->IconFile = b.IconFile;
    item->IconIndex = b.IconIndex;
    item->WorkDir = b.WorkDir;
    item->Params = b.Params;
    item->ShowMode = b.ShowMode;
    item->Hint = b.Hint;
    item->Tab = &tab;
    item->Tag = index;
    item->Button = std::make_unique<ui::TMySpeedButton>();
    // Without a page there is nothing to make the button on.
    if (tab.Panel->Handle()) item->Button->Create(tab.Panel->Handle(), index, kButtonSize, item->Hint);
    // Straight into its cell, not first at the page's corner.
    if (item->Button->Handle()) {
        const SlotPoint p = SlotPosition(slot, host_.IconsPerRow());
        item->Button->Move(p.Left, p.Top);
    }
    if (!item->Button->Handle()) {
        // No window to be had (the process's or the desktop's limits): the item stays.
        item->Button.reset();
        ++missingWindows_;
    }
    TMyItem* raw = item.get();
    tab.Buttons.insert(tab.Buttons.begin() + slot, raw);
    Items.Items.insert(Items.Items.begin() + index, std::move(item));
    for (int i = index + 1; i < Items.Count(); ++i) {
        Items[i].Tag = i;
        if (Items[i].Button) Items[i].Button->SetTag(i);
    }
    for (int i = slot; i < static_cast<int>(tab.Buttons.size()); ++i) SetSlot(*tab.Buttons[i], i);
    if (static_cast<int>(tab.Buttons.size()) > MaxButtonCount) {
        MaxButtonCount = static_cast<int>(tab.Buttons.size());
        UpdatePanelHeight();
    }
    SetIcon(*raw);
    if (ui::TMySpeedButton* button = raw->Button.get()) {
        button->OnClick = [this, button] { host_.ButtonClicked(button->Tag()); };
        if (host_.Tips) host_.Tips->Add(button->Handle());
    }
    Changed();
    return index;
}

void Launcher::DeleteItem(int index) {
    if (index < 0 || index >= Items.Count()) return;
    TMyItem& item = Items[index];
    TTabEntry& tab = *item.Tab;
    const bool heldMax = static_cast<int>(tab.Buttons.size()) == MaxButtonCount;
    if (host_.Tips && item.Button) host_.Tips->Remove(item.Button->Handle());
    tab.Buttons.erase(std::find(tab.Buttons.begin(), tab.Buttons.end(), &item));
    Items.Items.erase(Items.Items.begin() + index);
    for (int i = index; i < Items.Count(); ++i) {
        Items[i].Tag = i;
        if (Items[i].Button) Items[i].Button->SetTag(i);
    }
    if (heldMax) {
        // The fullest remaining tab decides, so no tab's last rows fall below the edge.
        std::vector<int> counts;
        for (const auto& t : Panels.Tabs) counts.push_back(static_cast<int>(t->Buttons.size()));
        MaxButtonCount = MaxButtonCountOf(counts);
        UpdatePanelHeight();
    }
    Changed();
}

void Launcher::DeleteButton(int index) {
    if (index < 0 || index >= Items.Count()) return;
    TTabEntry& tab = *Items[index].Tab;
    const int s = Items[index].Slot;
    DeleteItem(index);
    for (int i = s; i < static_cast<int>(tab.Buttons.size()); ++i) SetSlot(*tab.Buttons[i], i);
}

void Launcher::UpdateFileItem(int index, const std::wstring& target, const std::wstring& hint,
                              const std::wstring& iconFile, const std::wstring& workDir, const std::wstring& params,
                              int32_t iconIndex, int32_t showMode) {
    UpdateLinkOrFolderItem(index, target, hint, iconFile, iconIndex, showMode);
    Items[index].WorkDir = workDir;
    Items[index].Params = params;
}

void Launcher::UpdateLinkOrFolderItem(int index, const std::wstring& target, const std::wstring& hint,
                                      const std::wstring& iconFile, int32_t iconIndex, int32_t showMode) {
    TMyItem& item = Items[index];
    if (target != item.Target || iconFile != item.IconFile || iconIndex != item.IconIndex) {
        item.Target = target;
        item.IconFile = iconFile;
        item.IconIndex = iconIndex;
        SetIcon(item);
    }
    item.Hint = hint;
    if (item.Button) item.Button->SetText(hint);
    item.ShowMode = showMode;
    Changed();
}

int Launcher::TabOfPage(HWND page) const {
    if (!page) return -1;
    for (int i = 0; i < Panels.Count(); ++i)
        if (Panels.Tabs[i]->Panel->Handle() == page) return i;
    return -1;
}

int Launcher::TagOfButton(HWND button) const {
    if (!button) return -1;
    for (int i = 0; i < Items.Count(); ++i)
        if (Items.Items[i]->Button && Items.Items[i]->Button->Handle() == button) return i;
    return -1;
}

void Launcher::RemoveAll() {
    Items.Items.clear();
    for (auto& tab : Panels.Tabs) host_.TabMenu->RemoveItem(tab->MenuItem);
    Panels.Tabs.clear();
}

}  // namespace qb

namespace qb {

void OpenItem(const TMyItem& item, HWND owner) {
    if (item.Kind == 0) {
        // Empty parameters and folder go as empty strings, not null.
        ::ShellExecuteW(owner, L"open", item.Target.c_str(), item.Params.c_str(), item.WorkDir.c_str(), item.ShowMode);
    } else if (item.Kind == 1 || item.Kind == 2) {
        ::ShellExecuteW(owner, L"open", item.Target.c_str(), nullptr, nullptr, item.ShowMode);
    }
}

}  // namespace qb
