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

int Launcher::AddTab(const std::wstring& name) {
    const int n = Panels.Count();
    auto tab = std::make_unique<TTabEntry>();
    tab->Panel = std::make_unique<ui::TMyPanel>();
    RECT area;
    ::GetClientRect(host_.ButtonArea, &area);
    tab->Panel->Create(host_.ButtonArea, L"TMyPanel", name, 0, 0, area.right, area.bottom, ui::TMyPanel::Frame::Bevel,
                       RGB(255, 255, 255), false);
    HWND page = tab->Panel->Handle();
    tab->Panel->OnContextMenu = [this, page](POINT pt, HWND source) {
        if (host_.PageMenu) host_.PageMenu(source ? source : page, pt);
    };
    if (host_.Tips) host_.Tips->Add(page);
    tab->MenuTag = n;
    TTabEntry* raw = tab.get();
    tab->MenuItem = host_.TabMenu->AddItem(
        name,
        [this, raw] {
            for (int i = 0; i < Panels.Count(); ++i)
                if (Panels.Tabs[i].get() == raw) SelectTab(raw->MenuTag);
        },
        0, true);
    Panels.Tabs.push_back(std::move(tab));
    Changed();
    return n;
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
    host_.ShowTabName(tab.Panel->Text());
}

void Launcher::RenameTab(int index, const std::wstring& name) {
    if (index < 0 || index >= Panels.Count()) return;
    TTabEntry& tab = *Panels.Tabs[index];
    tab.Panel->SetText(name);
    host_.TabMenu->SetCaption(tab.MenuItem, name);
    if (index == Panels.ActiveTab) host_.ShowTabName(name);
    Changed();
}

void Launcher::DeleteTab(int index) {
    if (index < 0 || index >= Panels.Count()) return;
    TTabEntry& tab = *Panels.Tabs[index];
    while (!tab.Buttons.empty()) DeleteItem(tab.Buttons.back()->Tag());
    if (host_.Tips) host_.Tips->Remove(tab.Panel->Handle());
    host_.TabMenu->RemoveItem(tab.MenuItem);
    for (int i = index + 1; i < Panels.Count(); ++i) Panels.Tabs[i]->MenuTag -= 1;
    Panels.Tabs.erase(Panels.Tabs.begin() + index);
    Changed();
}

void Launcher::SetSlot(ui::TMySpeedButton& button, int slot) {
    button.Slot = slot;
    const SlotPoint p = SlotPosition(slot, host_.IconsPerRow());
    button.Move(p.Left, p.Top);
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
    TTabEntry& tab = *Panels.Tabs[tabIndex];
    auto item = std::make_unique<TMyItem>();
    const ItemDefaults d = ApplyAddItemDefaults(target, kind, iconFile, iconIndex, workDir);
    item->Target = target;
    item->Kind = kind;
    item->IconFile = d.IconFile;
    item->IconIndex = d.IconIndex;
    item->WorkDir = d.WorkDir;
    item->Params = params;
    item->ShowMode = showMode;
    item->Hint = hint.empty() ? DefaultTooltip(target, kind) : hint;
    item->Tab = &tab;
    const int tag = Items.Count();
    item->Button = std::make_unique<ui::TMySpeedButton>();
    ui::TMySpeedButton& button = *item->Button;
    button.Create(tab.Panel->Handle(), tag, kButtonSize, item->Hint);
    tab.Buttons.push_back(&button);
    SetSlot(button, static_cast<int>(tab.Buttons.size()) - 1);
    if (static_cast<int>(tab.Buttons.size()) > MaxButtonCount) {
        MaxButtonCount = static_cast<int>(tab.Buttons.size());
        UpdatePanelHeight();
    }
    SetIcon(*item);
    ui::TMySpeedButton* raw = &button;
    button.OnClick = [this, raw] { host_.ButtonClicked(raw->Tag()); };
    HWND bh = button.Handle();
    if (host_.Tips) host_.Tips->Add(bh);
    Items.Items.push_back(std::move(item));
    Changed();
    return tag;
}

void Launcher::DeleteItem(int index) {
    if (index < 0 || index >= Items.Count()) return;
    TMyItem& item = Items[index];
    TTabEntry& tab = *item.Tab;
    const bool heldMax = static_cast<int>(tab.Buttons.size()) == MaxButtonCount;
    if (host_.Tips) host_.Tips->Remove(item.Button->Handle());
    tab.Buttons.erase(std::find(tab.Buttons.begin(), tab.Buttons.end(), item.Button.get()));
    Items.Items.erase(Items.Items.begin() + index);
    for (int i = index; i < Items.Count(); ++i) Items[i].Button->SetTag(i);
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
    const int s = Items[index].Button->Slot;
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
    item.Button->SetText(hint);
    item.Hint = hint;
    item.ShowMode = showMode;
    Changed();
}

int Launcher::TabOfPage(HWND page) const {
    for (int i = 0; i < Panels.Count(); ++i)
        if (Panels.Tabs[i]->Panel->Handle() == page) return i;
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
