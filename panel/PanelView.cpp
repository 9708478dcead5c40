// Sync: the tab pages, the tab menu's entries and the button windows made to match the
// model. Each window keeps what it was last given (tag, cell, hint, icon), so a Sync after
// a small change touches only the windows that differ.
#include <algorithm>

#include "MyList.h"
#include "layout.h"

namespace qb {

namespace {
// Moved without the system copying its old pixels along: when buttons swap cells the old
// pixels of one would land on another and stay there until it repaints.
void MoveWindowTo(HWND window, int left, int top, int side) {
    ::SetWindowPos(window, nullptr, left, top, side, side, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}
IconSource SourceOf(const ButtonData& d) { return {d.Target, d.IconFile, d.Kind, d.IconIndex}; }
}  // namespace

PanelView::PanelView(const PanelModel& model, PanelHost host) : model_(model), host_(std::move(host)) {
    icons_.OnArrived = [this](const CachedIcon& icon) { IconArrived(icon); };
}

PanelView::TabView PanelView::MakeTabView(const PanelTab& tab, int position) {
    TabView view;
    view.Id = tab.Id;
    view.Name = tab.Name;
    // A tab that comes with buttons makes their windows when it is first shown.
    view.Built = view.IconsRead = tab.Items.empty();
    view.Page = std::make_unique<ui::TMyPanel>();
    RECT area;
    ::GetClientRect(host_.ButtonArea, &area);
    view.Page->Create(host_.ButtonArea, L"TMyPanel", tab.Name, 0, 0, area.right, area.bottom,
                      ui::TMyPanel::Frame::Bevel, RGB(255, 255, 255), false);
    if (HWND page = view.Page->Handle()) {
        view.Page->OnContextMenu = [this, page](POINT pt, HWND source) {
            if (host_.PageMenu) host_.PageMenu(source ? source : page, pt);
        };
        if (host_.Tips) host_.Tips->Add(page);
    } else {
        ++missingWindows_;
    }
    const uint64_t id = tab.Id;
    view.MenuItem = host_.TabMenu->InsertItem(
        position, tab.Name, [this, id] { host_.TabChosen(model_.TabIndex(id)); }, 0, true);
    return view;
}

void PanelView::DropTabView(TabView& view) {
    if (host_.Tips && view.Page && view.Page->Handle()) host_.Tips->Remove(view.Page->Handle());
    host_.TabMenu->RemoveItem(view.MenuItem);
    view.Page.reset();
}

PanelView::TabView* PanelView::ViewOf(uint64_t tabId) {
    for (TabView& t : tabs_)
        if (t.Id == tabId) return &t;
    return nullptr;
}

void PanelView::Sync() {
    std::unordered_map<uint64_t, int> indices;
    for (int i = 0; i < model_.ItemCount(); ++i) indices.emplace(model_.Item(i).Id, i);
    for (auto it = items_.begin(); it != items_.end();) {
        if (indices.count(it->first)) {
            ++it;
            continue;
        }
        if (host_.Tips && it->second.Button) host_.Tips->Remove(it->second.Button->Handle());
        it = items_.erase(it);
    }
    SyncTabs();
    // The shown tab's buttons are made before its page shows: no one sees it half made.
    if (model_.ValidTab(model_.ActiveTab())) tabs_[static_cast<size_t>(model_.ActiveTab())].Built = true;
    SyncButtons(indices);
    SyncShownTab();
    // The shown tab's buttons show the placeholder first; their icons are read in idle time.
    if (model_.ValidTab(model_.ActiveTab())) {
        TabView& shown = tabs_[static_cast<size_t>(model_.ActiveTab())];
        if (!shown.IconsRead) {
            shown.IconsRead = true;
            if (host_.IconsToRead) host_.IconsToRead();
        }
    }
    if (model_.HeightStamp() != heightStamp_ || heightDue_) {
        heightStamp_ = model_.HeightStamp();
        heightDue_ = false;
        host_.SetPanelHeight(PanelHeight(model_.MaxButtonCount(), IconsPerRow(), Dpi()));
    }
}

void PanelView::SyncTabs() {
    for (auto it = tabs_.begin(); it != tabs_.end();) {
        if (model_.TabIndex(it->Id) >= 0) {
            ++it;
            continue;
        }
        DropTabView(*it);
        it = tabs_.erase(it);
    }
    // The tabs' radio entries follow the menu's fixed entries, in tab order.
    const int fixed = host_.TabMenu->Count() - static_cast<int>(tabs_.size());
    std::vector<TabView> next;
    next.reserve(static_cast<size_t>(model_.TabCount()));
    for (int t = 0; t < model_.TabCount(); ++t) {
        const PanelTab& tab = model_.Tab(t);
        TabView* have = ViewOf(tab.Id);
        next.push_back(have ? std::move(*have) : MakeTabView(tab, fixed + t));
        TabView& view = next.back();
        if (view.Name != tab.Name) {
            view.Name = tab.Name;
            view.Page->SetText(tab.Name);
            host_.TabMenu->SetCaption(view.MenuItem, tab.Name);
            if (view.Id == shownTab_) host_.ShowTabName(tab.Name);
        }
    }
    tabs_ = std::move(next);
}

void PanelView::SyncShownTab() {
    if (!model_.ValidTab(model_.ActiveTab())) return;
    TabView& tab = tabs_[static_cast<size_t>(model_.ActiveTab())];
    if (tab.Id == shownTab_) return;
    if (TabView* old = ViewOf(shownTab_)) old->Page->Show(false);
    shownTab_ = tab.Id;
    tab.Page->Show(true);
    // Only this tab's entry is checked: the others explicitly, they need not be adjacent.
    for (const TabView& other : tabs_) host_.TabMenu->SetChecked(other.MenuItem, other.Id == tab.Id);
    host_.ShowTabName(tab.Name);
}

void PanelView::SyncButtons(const std::unordered_map<uint64_t, int>& indices) {
    for (int t = 0; t < model_.TabCount(); ++t) {
        const TabView& view = tabs_[static_cast<size_t>(t)];
        const std::vector<uint64_t>& ids = model_.Tab(t).Items;
        for (size_t s = 0; s < ids.size(); ++s) {
            const int index = indices.at(ids[s]);
            if (view.Built)
                SyncButton(model_.Item(index), index, static_cast<int>(s), view);
            else
                DropButton(ids[s]);  // moved onto a tab without its windows: made when it is shown
        }
    }
}

void PanelView::SyncButton(const PanelItem& item, int index, int slot, const TabView& tab) {
    HWND page = tab.Page->Handle();
    auto it = items_.find(item.Id);
    if (it == items_.end()) {
        MakeButton(item, index, slot, page);
        return;
    }
    ItemView& v = it->second;
    if (!v.Button) return;  // its window could not be made: reported once, not asked for again
    const int dpi = Dpi();
    if (v.Page != page) {
        ::SetParent(v.Button->Handle(), page);
        v.Page = page;
        v.Slot = -1;
    }
    if (v.Tag != index) v.Button->SetTag(v.Tag = index);
    if (v.Slot != slot || v.Dpi != dpi) {
        const SlotPoint p = SlotPosition(slot, IconsPerRow(), dpi);
        MoveWindowTo(v.Button->Handle(), p.Left, p.Top, ButtonSize(dpi));
        v.Slot = slot;
    }
    if (v.Hint != item.Data.Hint) v.Button->SetText(v.Hint = item.Data.Hint);
    const IconSource source = SourceOf(item.Data);
    if (!(v.Source == source) || v.Dpi != dpi) SetIcon(v, source, tab.IconsRead);
    v.Dpi = dpi;
}

void PanelView::MakeButton(const PanelItem& item, int index, int slot, HWND page) {
    ItemView& v = items_[item.Id];
    if (!page) {
        ++missingWindows_;  // without a page there is nothing to make the button on
        return;
    }
    const int dpi = Dpi();
    auto button = std::make_unique<ui::TMySpeedButton>();
    // Made straight in its cell: a button seen for a moment at the page's corner would
    // stand before the tab's first one for whoever reads the windows meanwhile.
    const SlotPoint p = SlotPosition(slot, IconsPerRow(), dpi);
    button->Create(page, index, ButtonSize(dpi), item.Data.Hint, POINT{p.Left, p.Top});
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
    v.Button = std::move(button);
    v.Page = page;
    v.Tag = index;
    v.Slot = slot;
    v.Dpi = dpi;
    v.Hint = item.Data.Hint;
    const TabView* tab = ViewOf(item.Tab);
    SetIcon(v, SourceOf(item.Data), tab && tab->IconsRead);
}

void PanelView::DropButton(uint64_t id) {
    auto it = items_.find(id);
    if (it == items_.end()) return;
    if (host_.Tips && it->second.Button) host_.Tips->Remove(it->second.Button->Handle());
    items_.erase(it);
}

void PanelView::SetIcon(ItemView& v, const IconSource& source, bool read) {
    const int size = IconSizeFor(Dpi());
    v.Source = source;
    // A tab not shown yet reads no file: its buttons show an icon read for another one,
    // or the one placeholder they all share.
    if (read)
        v.Icon = icons_.Get(source, size);
    else if (!(v.Icon = icons_.Cached(source, size)))
        v.Icon = icons_.Placeholder(size);
    v.Button->IconSide = size;
    v.Button->SetIcon(v.Icon->Handle());
}

void PanelView::IconArrived(const CachedIcon& icon) {
    for (auto& [id, view] : items_)
        if (view.Icon.get() == &icon && view.Button) view.Button->SetIcon(icon.Handle());
}

bool PanelView::ReadShownIcons() {
    const int active = model_.ActiveTab();
    if (!model_.ValidTab(active) || !tabs_[static_cast<size_t>(active)].IconsRead) return false;
    const auto placeholder = icons_.Placeholder(IconSizeFor(Dpi()));
    int read = 0;
    for (uint64_t id : model_.Tab(active).Items) {
        auto it = items_.find(id);
        if (it == items_.end() || !it->second.Button || it->second.Icon != placeholder) continue;
        if (read == kIconsPerRead) return true;
        SetIcon(it->second, it->second.Source, true);
        ++read;
    }
    return false;
}

bool PanelView::BuildNextTab() {
    for (TabView& t : tabs_) {
        if (t.Built) continue;
        t.Built = true;
        Sync();
        return true;
    }
    return false;
}

void PanelView::ResizePages(int width, int height) {
    for (TabView& tab : tabs_) tab.Page->SetBounds(0, 0, width, height);
}


const PanelView::ItemView* PanelView::ItemViewOf(int index) const {
    if (!model_.ValidItem(index)) return nullptr;
    auto it = items_.find(model_.Item(index).Id);
    return it != items_.end() && it->second.Button ? &it->second : nullptr;
}

int PanelView::TagOfButton(HWND button) const {
    if (!button) return -1;
    for (const auto& [id, v] : items_)
        if (v.Button && v.Button->Handle() == button) return model_.ItemIndex(id);
    return -1;
}

HWND PanelView::ButtonWindow(int index) const {
    const ItemView* v = ItemViewOf(index);
    return v ? v->Button->Handle() : nullptr;
}

HWND PanelView::PageWindow(int tab) const {
    return model_.ValidTab(tab) && static_cast<size_t>(tab) < tabs_.size() && tabs_[static_cast<size_t>(tab)].Page
               ? tabs_[static_cast<size_t>(tab)].Page->Handle()
               : nullptr;
}

void PanelView::RemoveAll() {
    items_.clear();
    for (TabView& tab : tabs_) DropTabView(tab);
    tabs_.clear();
    shownTab_ = 0;
}

}  // namespace qb
