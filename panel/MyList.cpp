#include "MyList.h"

#include <shellapi.h>

#include <algorithm>

#include "layout.h"

namespace qb {

namespace {

// The icon of a file at a given size, taken from the image of that size in the file
// when it has one (so that it is sharp), scaled from the nearest one otherwise.
HICON ExtractIconAtSize(const std::wstring& file, int index, int size) {
    HICON icon = nullptr;
    const UINT n = ::PrivateExtractIconsW(file.c_str(), index, size, size, &icon, nullptr, 1, LR_DEFAULTCOLOR);
    if (n == 0 || n == 0xFFFFFFFF) return nullptr;
    return icon;
}

}  // namespace

ResolvedIcon ResolveIcon(const std::wstring& target, const std::wstring& iconFile, uint8_t kind, int32_t iconIndex,
                         int size) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HICON icon = nullptr;
    bool shared = false;
    // At the system's own icon size the calls are those the icons were always taken with.
    const bool standard = size == ::GetSystemMetrics(SM_CXICON);
    const DWORD attributes = iconFile.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(iconFile.c_str());
    const bool iconFileExists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Index -1 (no icon chosen) would make ExtractIcon count the icons instead of
    // returning one: such a button shows its target's own icon.
    if (iconFileExists && iconIndex >= 0) {
        if (standard) {
            icon = ::ExtractIconW(instance, iconFile.c_str(), static_cast<UINT>(iconIndex));
            if (icon == reinterpret_cast<HICON>(1)) icon = nullptr;  // "not an icon file"
        } else {
            icon = ExtractIconAtSize(iconFile, iconIndex, size);
        }
    } else if (kind == 1) {
        if (standard) {
            icon = ::LoadIconW(instance, L"Z_LINKICON");
            shared = true;
        } else {
            icon = static_cast<HICON>(::LoadImageW(instance, L"Z_LINKICON", IMAGE_ICON, size, size, 0));
        }
    } else {
        SHFILEINFOW info{};
        if (standard) {
            if (::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICON)) icon = info.hIcon;
        } else if (::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICONLOCATION) &&
                   info.szDisplayName[0]) {
            // The shell's icon comes from a file and index too: taken there at the size wanted.
            icon = ExtractIconAtSize(info.szDisplayName, info.iIcon, size);
        }
        // Where the shell names no file (an icon it makes itself): its large one, drawn scaled.
        if (!icon && !standard && ::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICON))
            icon = info.hIcon;
    }
    if (!icon && !standard) icon = static_cast<HICON>(::LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, 0));
    if (!icon) {
        icon = ::LoadIconW(nullptr, IDI_APPLICATION);
        shared = true;
    }
    return {icon, shared};
}

Launcher::TabView Launcher::MakeTabView(uint64_t id, int index, const std::wstring& name) {
    TabView view;
    view.Id = id;
    view.Built = !deferBuild_;
    view.IconsRead = !deferBuild_;
    view.Page = std::make_unique<ui::TMyPanel>();
    RECT area;
    ::GetClientRect(host_.ButtonArea, &area);
    view.Page->Create(host_.ButtonArea, L"TMyPanel", name, 0, 0, area.right, area.bottom, ui::TMyPanel::Frame::Bevel,
                      RGB(255, 255, 255), false);
    if (HWND page = view.Page->Handle()) {
        view.Page->OnContextMenu = [this, page](POINT pt, HWND source) {
            if (host_.PageMenu) host_.PageMenu(source ? source : page, pt);
        };
        if (host_.Tips) host_.Tips->Add(page);
    } else {
        ++missingWindows_;
    }
    // The tabs' radio entries follow the menu's fixed entries, in tab order.
    const int position = host_.TabMenu->Count() - static_cast<int>(tabs_.size()) + index;
    view.MenuItem = host_.TabMenu->InsertItem(
        position, name, [this, id] { SelectTab(model_.TabIndex(id)); }, 0, true);
    return view;
}

void Launcher::DropTabView(TabView& view) {
    if (host_.Tips && view.Page && view.Page->Handle()) host_.Tips->Remove(view.Page->Handle());
    host_.TabMenu->RemoveItem(view.MenuItem);
    view.Page.reset();
}

int Launcher::AddTab(const std::wstring& name) { return InsertTab(model_.TabCount(), name); }

int Launcher::InsertTab(int index, const std::wstring& name) {
    index = model_.InsertTab(index, name);
    tabs_.insert(tabs_.begin() + index, MakeTabView(model_.Tab(index).Id, index, name));
    if (model_.TabCount() > 1 && activeTab_ >= index) ++activeTab_;  // the shown tab stays shown
    Changed();
    return index;
}

void Launcher::SelectTab(int index) {
    if (!model_.ValidTab(index)) return;
    if (model_.ValidTab(activeTab_)) tabs_[activeTab_].Page->Show(false);
    activeTab_ = index;
    TabView& tab = tabs_[index];
    BuildTab(index);
    if (!tab.IconsRead) {
        tab.IconsRead = true;
        if (host_.IconsToRead) host_.IconsToRead();
    }
    tab.Page->Show(true);
    ::CheckMenuRadioItem(host_.TabMenu->Handle(), tab.MenuItem, tab.MenuItem, tab.MenuItem, MF_BYCOMMAND);
    // Only this tab's entry is checked: uncheck the others explicitly, they need not be adjacent.
    for (const TabView& other : tabs_)
        if (&other != &tab) host_.TabMenu->SetChecked(other.MenuItem, false);
    host_.ShowTabName(model_.Tab(index).Name);
}

void Launcher::RenameTab(int index, const std::wstring& name) {
    if (!model_.RenameTab(index, name)) return;
    TabView& tab = tabs_[index];
    tab.Page->SetText(name);
    host_.TabMenu->SetCaption(tab.MenuItem, name);
    if (index == activeTab_) host_.ShowTabName(name);
    Changed();
}

void Launcher::DeleteTab(int index) {
    if (!model_.ValidTab(index)) return;
    const bool heldMax = static_cast<int>(model_.Tab(index).Items.size()) == model_.MaxButtonCount();
    const std::vector<uint64_t> removed = model_.DeleteTab(index);
    for (uint64_t id : removed) DropButton(id);
    DropTabView(tabs_[index]);
    tabs_.erase(tabs_.begin() + index);
    if (!removed.empty()) {
        Retag(0);
        HeightAfterDeletion(heldMax);
    }
    Changed();
}

void Launcher::Retag(int fromIndex) {
    for (int i = std::max(fromIndex, 0); i < model_.ItemCount(); ++i) {
        auto it = items_.find(model_.Item(i).Id);
        if (it != items_.end() && it->second.Button) it->second.Button->SetTag(i);
    }
}

void Launcher::PlaceCells(int tab, int fromSlot) {
    const std::vector<uint64_t>& ids = model_.Tab(tab).Items;
    const int perRow = host_.IconsPerRow();
    for (int s = std::max(fromSlot, 0); s < static_cast<int>(ids.size()); ++s) {
        auto it = items_.find(ids[s]);
        if (it == items_.end() || !it->second.Button) continue;
        ui::TMySpeedButton& button = *it->second.Button;
        button.Slot = s;
        const SlotPoint p = SlotPosition(s, perRow, Dpi());
        button.Move(p.Left, p.Top);
    }
}

void Launcher::UpdatePanelHeight() {
    shownMax_ = model_.MaxButtonCount();
    host_.SetPanelHeight(PanelHeight(shownMax_, host_.IconsPerRow(), Dpi()));
}

void Launcher::HeightAfterDeletion(bool heldMax) {
    // A deletion from the fullest tab sets the height even when the count stays.
    if (heldMax || model_.MaxButtonCount() != shownMax_) UpdatePanelHeight();
}

void Launcher::SetIcon(int index) {
    // An icon is only taken for a button that has its window.
    auto it = items_.find(model_.Item(index).Id);
    if (it == items_.end() || !it->second.Button) return;
    const int size = IconSizeFor(Dpi());
    const IconSource source = SourceOf(model_.Item(index).Data);
    // A tab not shown yet reads no file: its buttons show an icon read for another one,
    // or the one placeholder they all share.
    if (tabs_[static_cast<size_t>(model_.TabIndex(model_.Item(index).Tab))].IconsRead)
        it->second.Icon = icons_.Get(source, size);
    else if (!(it->second.Icon = icons_.Cached(source, size)))
        it->second.Icon = icons_.Placeholder(size);
    it->second.Button->IconSide = size;
    it->second.Button->SetIcon(it->second.Icon->Handle());
}

void Launcher::IconArrived(const CachedIcon& icon) {
    for (auto& [id, view] : items_)
        if (view.Icon.get() == &icon && view.Button) view.Button->SetIcon(icon.Handle());
}

void Launcher::BuildTab(int tab) {
    if (tabs_[tab].Built) return;
    tabs_[tab].Built = true;
    const std::vector<int> items = model_.ItemsOfTab(tab);
    for (int index : items) MakeButton(index);
    for (int index : items) SetIcon(index);
}

bool Launcher::ReadShownIcons() {
    if (!model_.ValidTab(activeTab_) || !tabs_[activeTab_].IconsRead) return false;
    const auto placeholder = icons_.Placeholder(IconSizeFor(Dpi()));
    int read = 0;
    for (int index : model_.ItemsOfTab(activeTab_)) {
        auto it = items_.find(model_.Item(index).Id);
        if (it == items_.end() || it->second.Icon != placeholder) continue;
        if (read == kIconsPerRead) return true;
        SetIcon(index);
        ++read;
    }
    return false;
}

bool Launcher::BuildNextTab() {
    for (int t = 0; t < model_.TabCount(); ++t) {
        if (tabs_[t].Built) continue;
        BuildTab(t);
        return true;
    }
    return false;
}

void Launcher::MakeButton(int index) {
    const PanelItem& item = model_.Item(index);
    const int tab = model_.TabIndex(item.Tab);
    ItemView& view = items_[item.Id];
    auto button = std::make_unique<ui::TMySpeedButton>();
    // Made straight in its cell: a button seen for a moment at the page's corner would
    // stand before the tab's first one for whoever reads the windows meanwhile.
    const int slot = model_.SlotOfItem(index);
    const SlotPoint p = SlotPosition(slot, host_.IconsPerRow(), Dpi());
    // Without a page there is nothing to make the button on.
    if (HWND page = tabs_[tab].Page->Handle())
        button->Create(page, index, ButtonSize(Dpi()), item.Data.Hint, POINT{p.Left, p.Top});
    if (!button->Handle()) {
        // No window to be had (the process's or the desktop's limits): the item stays.
        ++missingWindows_;
        return;
    }
    const uint64_t id = item.Id;
    button->OnClick = [this, id] { host_.ButtonClicked(model_.ItemIndex(id)); };
    button->OnDragStart = [this, id](POINT from) {
        return host_.ButtonDragStarted && host_.ButtonDragStarted(model_.ItemIndex(id), from);
    };
    if (host_.Tips) host_.Tips->Add(button->Handle());
    view.Button = std::move(button);
    view.Button->Slot = slot;
}

void Launcher::DropButton(uint64_t id) {
    auto it = items_.find(id);
    if (it == items_.end()) return;
    if (host_.Tips && it->second.Button) host_.Tips->Remove(it->second.Button->Handle());
    items_.erase(it);
}

int Launcher::AddItem(int tab, const std::wstring& target, uint8_t kind, const std::wstring& hint,
                      const std::wstring& iconFile, int32_t iconIndex, const std::wstring& workDir,
                      const std::wstring& params, int32_t showMode) {
    if (!model_.ValidTab(tab)) return -1;
    const ButtonData values = WithAddDefaults({target, kind, hint, iconFile, iconIndex, workDir, params, showMode});
    return InsertItem(tab, static_cast<int>(model_.Tab(tab).Items.size()), model_.ItemCount(), values);
}

int Launcher::InsertItem(int tab, int slot, int index, const ButtonData& values) {
    index = model_.InsertItem(tab, slot, index, values);
    if (index < 0) return index;
    // The others make room first: the new button appears in a free cell, and no two
    // buttons ever share a cell or a tag.
    Retag(index + 1);
    PlaceCells(tab, model_.SlotOfItem(index) + 1);
    if (tabs_[tab].Built) MakeButton(index);
    if (!deferBuild_ && model_.MaxButtonCount() != shownMax_) UpdatePanelHeight();
    SetIcon(index);
    Changed();
    return index;
}

void Launcher::DeleteButton(int index) {
    if (!model_.ValidItem(index)) return;
    const int tab = model_.TabOfItem(index);
    const int slot = model_.SlotOfItem(index);
    const bool heldMax = static_cast<int>(model_.Tab(tab).Items.size()) == model_.MaxButtonCount();
    const uint64_t id = model_.Item(index).Id;
    model_.DeleteItem(index);
    DropButton(id);
    Retag(index);
    HeightAfterDeletion(heldMax);
    PlaceCells(tab, slot);
    Changed();
}

void Launcher::UpdateFileItem(int index, const std::wstring& target, const std::wstring& hint,
                              const std::wstring& iconFile, const std::wstring& workDir, const std::wstring& params,
                              int32_t iconIndex, int32_t showMode) {
    if (!model_.ValidItem(index)) return;
    ButtonData d = model_.Item(index).Data;
    d.WorkDir = workDir;
    d.Params = params;
    model_.UpdateItem(index, d);
    UpdateLinkOrFolderItem(index, target, hint, iconFile, iconIndex, showMode);
}

void Launcher::UpdateLinkOrFolderItem(int index, const std::wstring& target, const std::wstring& hint,
                                      const std::wstring& iconFile, int32_t iconIndex, int32_t showMode) {
    if (!model_.ValidItem(index)) return;
    ButtonData d = model_.Item(index).Data;
    const bool newIcon = target != d.Target || iconFile != d.IconFile || iconIndex != d.IconIndex;
    d.Target = target;
    d.IconFile = iconFile;
    d.IconIndex = iconIndex;
    d.Hint = hint;
    d.ShowMode = showMode;
    model_.UpdateItem(index, d);
    if (newIcon) SetIcon(index);
    auto it = items_.find(model_.Item(index).Id);
    if (it != items_.end() && it->second.Button) it->second.Button->SetText(hint);
    Changed();
}

void Launcher::Load(const std::vector<TabData>& tabs) {
    deferBuild_ = true;
    for (const TabData& tab : tabs) {
        const int t = AddTab(tab.Name);
        for (const ButtonData& b : tab.Buttons)
            AddItem(t, b.Target, b.Kind, b.Hint, b.IconFile, b.IconIndex, b.WorkDir, b.Params, b.ShowMode);
    }
    deferBuild_ = false;
    if (model_.MaxButtonCount() != shownMax_) UpdatePanelHeight();
}

void Launcher::ResizePages(int width, int height) {
    for (TabView& tab : tabs_) tab.Page->SetBounds(0, 0, width, height);
}

void Launcher::DpiChanged() {
    const int side = ButtonSize(Dpi());
    for (int i = 0; i < model_.ItemCount(); ++i) {
        auto it = items_.find(model_.Item(i).Id);
        if (it == items_.end() || !it->second.Button) continue;
        RECT r = it->second.Button->Bounds();
        it->second.Button->SetBounds(r.left, r.top, side, side);
        SetIcon(i);
    }
    for (int t = 0; t < model_.TabCount(); ++t) PlaceCells(t, 0);
    UpdatePanelHeight();
}

int Launcher::TagOfButton(HWND button) const {
    if (!button) return -1;
    for (int i = 0; i < model_.ItemCount(); ++i) {
        auto it = items_.find(model_.Item(i).Id);
        if (it != items_.end() && it->second.Button && it->second.Button->Handle() == button) return i;
    }
    return -1;
}

HWND Launcher::ButtonWindow(int index) const {
    if (!model_.ValidItem(index)) return nullptr;
    auto it = items_.find(model_.Item(index).Id);
    return it != items_.end() && it->second.Button ? it->second.Button->Handle() : nullptr;
}

HWND Launcher::PageWindow(int tab) const {
    return model_.ValidTab(tab) && tabs_[static_cast<size_t>(tab)].Page ? tabs_[static_cast<size_t>(tab)].Page->Handle()
                                                                       : nullptr;
}

void Launcher::RemoveAll() {
    items_.clear();
    for (TabView& tab : tabs_) DropTabView(tab);
    tabs_.clear();
    model_.Clear();
}

void OpenItem(const ButtonData& item, HWND owner) {
    if (item.Kind == 0) {
        // Empty parameters and folder go as empty strings, not null.
        ::ShellExecuteW(owner, L"open", item.Target.c_str(), item.Params.c_str(), item.WorkDir.c_str(), item.ShowMode);
    } else if (item.Kind == 1 || item.Kind == 2) {
        ::ShellExecuteW(owner, L"open", item.Target.c_str(), nullptr, nullptr, item.ShowMode);
    }
}

}  // namespace qb
