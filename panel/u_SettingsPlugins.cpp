// The tab "Плагины": one line per plug-in of the list, coloured by whether it runs, and
// the commands that start, stop, describe and look for plug-ins. Everything acts at once.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include "SettingsCommands.h"
#include "u_Settings.h"
#include "u_main.h"

namespace qb {

namespace {

constexpr COLORREF kRunningColor = RGB(0, 128, 128);
constexpr COLORREF kStoppedColor = RGB(0, 0, 0);

}  // namespace

void TfrmSettings::CreatePluginsPage(ui::TTabSheet& page) {
    HWND p = page.Handle();
    // The list box keeps the names itself (LBS_HASSTRINGS) but leaves the painting to
    // ListBox1DrawItem. Without LBS_NOTIFY it would report neither selection changes nor double
    // clicks. There is no LBS_SORT, so lines stay in the order they are added.
    ListBox1 = MakeControl(p, WC_LISTBOXW, L"",
                           LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                               WS_TABSTOP,
                           6, 6, 386, 96, kIdPluginList, WS_EX_CLIENTEDGE);
    ::SendMessageW(ListBox1, LB_SETITEMHEIGHT, 0, kPluginItemHeight);
    lblPluginPath = MakeControl(p, WC_STATICW, L"", SS_NOPREFIX | SS_PATHELLIPSIS, 6, 106, 386, 14, kIdPluginPath);
    Button1 = MakeControl(p, WC_BUTTONW, L"Поиск плагинов", BS_PUSHBUTTON | WS_TABSTOP, 272, 122, 120, 22,
                          kIdScanPlugins);

    ListBox1.OnSelChange = [this] { ListBox1Click(); };
    ListBox1.OnDblClick = [this] { ListBox1DblClick(); };
    ListBox1.OnDrawItem = [this](const DRAWITEMSTRUCT& d) { ListBox1DrawItem(d); };
    ListBox1.OnContextMenu = [this](POINT pt) { ListBox1ContextMenu(pt); };
    Button1.OnClick = [this] { Button1Click(); };
    // The table supplies the entries; this callback turns the chosen command id into its handler.
    // Which entries apply is decided anew at each opening, in pmuPluginPopup.
    ui::BuildFromTable(pmuPlugin, menus::kPluginMenu, [this](UINT id) {
        if (id == kCmdRunPlugin) N2Click();
        if (id == kCmdStopPlugin) N3Click();
        if (id == kCmdDescribePlugin) N5Click();
    });
    pmuPlugin.OnPopup = [this] { pmuPluginPopup(); };
}

// The list box follows the plug-in list from here on (it is read once this window exists).
void TfrmSettings::PluginsCreateStep() {
    TPluginsList& plugins = main_->PluginList();
    plugins.OnListChanged = [this] { FillPluginLines(); };
    // The index of the changed plug-in is not needed: the colour is worked out while drawing, so
    // repainting the whole list is enough.
    plugins.OnStateChanged = [this](int) { ::InvalidateRect(ListBox1, nullptr, TRUE); };
    FillPluginLines();
}

// The list outlives this window (the main window empties it at exit).
void TfrmSettings::PluginsDestroyStep() {
    // Both callbacks capture this window, so they must be gone before it is.
    TPluginsList& plugins = main_->PluginList();
    plugins.OnListChanged = nullptr;
    plugins.OnStateChanged = nullptr;
}

// Rebuilds the lines so that line i always stands for Items[i]; the other methods use a line
// number directly as an index into the list. Redrawing is off meanwhile, so the list does not
// flicker.
void TfrmSettings::FillPluginLines() {
    const TPluginsList& plugins = main_->PluginList();
    const LRESULT selected = ::SendMessageW(ListBox1, LB_GETCURSEL, 0, 0);
    ::SendMessageW(ListBox1, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
    for (const auto& p : plugins.Items)
        ::SendMessageW(ListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->PluginName.c_str()));
    if (selected != LB_ERR && selected < plugins.Count()) {
        ::SendMessageW(ListBox1, LB_SETCURSEL, selected, 0);
    } else {
        ::SetWindowTextW(lblPluginPath, L"");
    }
    ::SendMessageW(ListBox1, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(ListBox1, nullptr, TRUE);
}

// Turns a screen point into a plug-in index, or -1 for a point outside the list's client area,
// below the last line or in an empty list.
int TfrmSettings::PluginLineAt(POINT screen) const {
    POINT client = screen;
    ::ScreenToClient(ListBox1, &client);
    RECT rc;
    ::GetClientRect(ListBox1, &rc);
    if (!::PtInRect(&rc, client)) return -1;
    const LRESULT hit = ::SendMessageW(ListBox1, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    // Below the last line the nearest one is answered, marked as outside.
    if (HIWORD(hit) != 0) return -1;
    const int line = LOWORD(hit);
    // With no plug-ins Count() is 0, so whatever index the list box answers is turned into -1.
    return line < main_->PluginList().Count() ? line : -1;
}

void TfrmSettings::ListBox1Click() {
    const LRESULT i = ::SendMessageW(ListBox1, LB_GETCURSEL, 0, 0);
    const TPluginsList& plugins = main_->PluginList();
    // Without a selection LB_GETCURSEL answers LB_ERR; the upper bound guards the indexing below.
    if (i == LB_ERR || i < 0 || i >= plugins.Count()) return;
    ::SetWindowTextW(lblPluginPath, plugins.Items[static_cast<size_t>(i)]->FileName.c_str());
}

void TfrmSettings::ListBox1DrawItem(const DRAWITEMSTRUCT& d) {
    // An empty list box that has the focus asks for item -1, which stands for no plug-in.
    if (d.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    ::FillRect(d.hDC, &d.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const TPluginsList& plugins = main_->PluginList();
    const int i = static_cast<int>(d.itemID);
    // The background is already filled, so a line without a plug-in behind it stays blank.
    if (i >= plugins.Count()) return;
    const std::wstring& name = plugins.Items[static_cast<size_t>(i)]->PluginName;
    {
        SelectedObject font(d.hDC, reinterpret_cast<HFONT>(::SendMessageW(d.hwndItem, WM_GETFONT, 0, 0)));
        ::SetBkMode(d.hDC, TRANSPARENT);
        // The colour says whether it runs, whether the line is chosen or not.
        ::SetTextColor(d.hDC, plugins.Running(i) ? kRunningColor : kStoppedColor);
        ::TextOutW(d.hDC, d.rcItem.left, d.rcItem.top, name.c_str(), static_cast<int>(name.size()));
    }
    // DrawFocusRect inverts the pixels under it, so it has to come after the fill and the text;
    // drawn earlier, it would be painted over.
    if (d.itemState & ODS_FOCUS) ::DrawFocusRect(d.hDC, &d.rcItem);
}

void TfrmSettings::ListBox1ContextMenu(POINT screen) {
    if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the chosen line
        const LRESULT i = ::SendMessageW(ListBox1, LB_GETCURSEL, 0, 0);
        RECT r{};
        if (i == LB_ERR || ::SendMessageW(ListBox1, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            ::GetClientRect(ListBox1, &r);
        screen = {r.left + 8, (r.top + r.bottom) / 2};
        ::ClientToScreen(ListBox1, &screen);
    }
    // Stored before the menu opens because pmuPluginPopup works out the line from it.
    pluginMenuAt_ = screen;
    pmuPlugin.Popup(hwnd_, screen.x, screen.y);
}

// Fixes the line for the whole life of the menu, so the commands do not depend on where the
// pointer is when an entry is chosen.
void TfrmSettings::pmuPluginPopup() {
    pluginMenuLine_ = PluginLineAt(pluginMenuAt_);
    menus::MenuState state;
    state.PluginUnderPointer = pluginMenuLine_ >= 0;
    // Running is asked only for a real line; the && keeps -1 from reaching it.
    state.PluginRunning = state.PluginUnderPointer && main_->PluginList().Running(pluginMenuLine_);
    if (state.PluginUnderPointer) ::SendMessageW(ListBox1, LB_SETCURSEL, pluginMenuLine_, 0);
    ui::ApplyRules(pmuPlugin, menus::kPluginMenu, state);
}

// The menu's commands act on the line the menu was opened on.
void TfrmSettings::N2Click() {
    // -1 means the menu was opened beside the lines, so there is nothing to act on.
    if (pluginMenuLine_ < 0) return;
    main_->PluginList().RunPlugin(pluginMenuLine_);
    ::InvalidateRect(ListBox1, nullptr, TRUE);
}

void TfrmSettings::N3Click() {
    if (pluginMenuLine_ < 0) return;
    main_->PluginList().EndPlugin(pluginMenuLine_, true);
    ::InvalidateRect(ListBox1, nullptr, TRUE);
}

void TfrmSettings::N5Click() {
    if (pluginMenuLine_ >= 0) main_->PluginList().ShowPluginDescription(pluginMenuLine_);
}

// Starts a stopped plug-in and stops a running one. The notification carries no position, so the
// pointer's place is taken from the message itself; a double click on the empty space below the
// lines then does nothing, even when a line is selected.
void TfrmSettings::ListBox1DblClick() {
    const DWORD pos = ::GetMessagePos();
    // The GET_ macros keep the sign: a screen left of or above the primary one has negative
    // coordinates, which LOWORD would turn into large positive ones.
    const int line = PluginLineAt(POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)});
    if (line < 0) return;
    TPluginsList& plugins = main_->PluginList();
    if (plugins.Running(line))
        plugins.EndPlugin(line, true);
    else
        plugins.RunPlugin(line);
    ::InvalidateRect(ListBox1, nullptr, TRUE);
}

// Stops every plug-in and lists the folder anew; nothing is started.
void TfrmSettings::Button1Click() {
    // The remembered line belongs to the list about to be replaced; until the menu is opened again
    // its commands find -1 and do nothing.
    pluginMenuLine_ = -1;
    main_->PluginList().ScanPlugins();
    ::SetWindowTextW(lblPluginPath, L"");
}

}  // namespace qb
