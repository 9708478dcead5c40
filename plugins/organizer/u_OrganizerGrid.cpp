// The alarm list window's grid: one row per alarm synced from the list, each alarm's
// check box laid over its row, the cells' painting, the keys of the grid and the boxes,
// and the popup menu with its commands.
#include "u_Organizer.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>

#include "MyCtrls.h"
#include "OrgCommon.h"
#include "Plugin.h"
#include "u_AddOrgItem.h"

namespace qb::org {

namespace {
// Packs a row into the one string a list box item can hold. DrawCell cuts it apart again at the
// tabs, so three tabs alone make a row of four empty cells, and a cell itself must not contain a
// tab.
std::wstring RowText(const std::array<std::wstring, 4>& cells) {
    return cells[0] + L"\t" + cells[1] + L"\t" + cells[2] + L"\t" + cells[3];
}
}  // namespace

int TfrmMain::AddAlarm(DateTime alarmTime, int32_t activation, const std::wstring& program, const std::wstring& text) {
    // The list changes first, then the rows are brought in step with it, and last the file is
    // marked for writing; the other changes follow the same order.
    const int i = Alarms_.AddAlarm(alarmTime, activation, program, text);
    SyncRows();
    AlarmsChanged();
    return i;
}

void TfrmMain::UpdateAlarm(int index, DateTime alarmTime, int32_t activation, const std::wstring& program,
                           const std::wstring& text) {
    // The index must be valid at the time of the call; the editor gets it from IndexOf just
    // before.
    Alarms_.UpdateAlarm(index, alarmTime, activation, program, text);
    SyncRows();
    AlarmsChanged();
}

void TfrmMain::DeleteAlarm(int index) {
    // When the list refuses the index, neither the rows nor the file are touched.
    if (!Alarms_.DeleteAlarm(index)) return;
    SyncRows();
    AlarmsChanged();
}

void TfrmMain::SyncRows() {
    // Check boxes follow their alarms by identity, so they move up with their rows.
    std::vector<std::pair<uint64_t, std::unique_ptr<ui::TButton>>> boxes;
    // Each alarm takes over the box it already had. Swapping leaves a null behind in boxes_, so
    // whatever is still there after the loop belongs to removed alarms. With boxes for ids 5, 7
    // and 9 and alarm 7 gone, 5 and 9 are taken over, 9 moves from index 2 to 1, and the box of 7
    // is left to be destroyed.
    for (int i = 0; i < Alarms_.Count(); ++i) {
        const TOrgItem& item = Alarms_[i];
        std::unique_ptr<ui::TButton> owner;
        for (auto& [id, b] : boxes_)
            if (id == item.Id) std::swap(owner, b);
        if (!owner) {
            owner = std::make_unique<ui::TButton>();
            HWND box = ::CreateWindowExW(0, L"Button", L"Запустить/Остановить",
                                         WS_CHILD | WS_CLIPSIBLINGS | BS_CHECKBOX, 0, 0, 0, 0, hwnd_, nullptr,
                                         ui::Instance(), nullptr);
            // Only the box shows over the narrow cell; the text is the box's hint.
            ::SetWindowRgn(box, ::CreateRectRgn(0, 0, Scaled(14), Scaled(kRowHeight)), FALSE);
            ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            tips_.Add(box);
            ::SetWindowSubclass(box, GridKeys, 1, reinterpret_cast<DWORD_PTR>(this));
            owner->Attach(box);
            // The handler captures the window and not the row, because the row changes when alarms
            // above it are removed; CheckBoxClick reads the current one from the box's id.
            owner->OnClick = [this, box] { CheckBoxClick(box); };
        }
        HWND box = *owner;
        ::SetWindowLongPtrW(box, GWLP_ID, i);  // its Tag: the alarm's index
        const WPARAM state = item.Armed ? BST_CHECKED : BST_UNCHECKED;
        // A BS_CHECKBOX button does not change its own mark when clicked, so the mark is set here
        // from Armed. An unchanged one is left alone to avoid a repaint.
        if (::SendMessageW(box, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(state))
            ::SendMessageW(box, BM_SETCHECK, state, 0);
        boxes.emplace_back(item.Id, std::move(owner));
    }
    for (auto& [id, b] : boxes_)
        if (b) {
            // The hint is taken off while the window handle still exists.
            tips_.Remove(*b);
            ::DestroyWindow(*b);
        }
    boxes_ = std::move(boxes);

    // One row per alarm; an empty list still shows one empty row.
    const int rows = std::max(1, Alarms_.Count());
    // Selection and scroll position are read before the rows change, since deleting an item can
    // lose them.
    const int current = static_cast<int>(::SendMessageW(StringGrid1, LB_GETCURSEL, 0, 0));
    const int top = static_cast<int>(::SendMessageW(StringGrid1, LB_GETTOPINDEX, 0, 0));
    bool changed = false;
    ::SendMessageW(StringGrid1, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < rows; ++i) {
        const std::wstring text = i < Alarms_.Count() ? RowText(GridRow(Alarms_[i], locale_)) : L"\t\t\t";
        const int count = static_cast<int>(::SendMessageW(StringGrid1, LB_GETCOUNT, 0, 0));
        // A list box has no message to replace an item's text, so a differing row is deleted and
        // inserted again at the same index. After the first of rows A, B, C is removed, row 0
        // becomes B, row 1 becomes C, and the surplus third row goes in the loop below.
        if (i < count && ListText(StringGrid1, i) == text) continue;
        if (i < count) ::SendMessageW(StringGrid1, LB_DELETESTRING, i, 0);
        ::SendMessageW(StringGrid1, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
        changed = true;
    }
    while (static_cast<int>(::SendMessageW(StringGrid1, LB_GETCOUNT, 0, 0)) > rows) {
        ::SendMessageW(StringGrid1, LB_DELETESTRING, rows, 0);
        changed = true;
    }
    // Both positions are held within the new rows: with the last of three selected and one row
    // gone, min(2, 1) selects row 1. A current of -1 stays -1 and selects nothing.
    if (changed) {
        ::SendMessageW(StringGrid1, LB_SETCURSEL, std::min(current, rows - 1), 0);
        ::SendMessageW(StringGrid1, LB_SETTOPINDEX, std::min(top, rows - 1), 0);
    }
    ::SendMessageW(StringGrid1, WM_SETREDRAW, TRUE, 0);
    // Turning WM_SETREDRAW back on does not paint what changed in the meantime, so the grid is
    // invalidated here.
    if (changed) ::InvalidateRect(StringGrid1, nullptr, TRUE);
    PlaceCheckBoxes();
}

// The boxes are children of the window and not of the grid, so scrolling does not carry them
// along. Their places are worked out from the rows' present rectangles, after every sync and
// whenever a row is painted.
void TfrmMain::PlaceCheckBoxes() {
    RECT grid;
    ::GetWindowRect(StringGrid1, &grid);
    ::MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&grid), 2);
    POINT origin{0, 0};
    ::ClientToScreen(StringGrid1, &origin);
    ::ScreenToClient(hwnd_, &origin);  // the grid's client area in the window
    RECT client;
    ::GetClientRect(StringGrid1, &client);
    const int top = static_cast<int>(::SendMessageW(StringGrid1, LB_GETTOPINDEX, 0, 0));
    for (size_t r = 0; r < boxes_.size(); ++r) {
        HWND box = *boxes_[r].second;
        RECT cell{};
        const int row = static_cast<int>(r);
        // Only a wholly visible row gets its box. With rows of 15 and a client height of 100, row
        // 5 ends at 90 and shows it, while row 6 ends at 105 and does not, as its box would hang
        // over the grid's lower edge.
        const bool inView = row >= top && ::SendMessageW(StringGrid1, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&cell)) != LB_ERR &&
                            cell.top < client.bottom && cell.bottom <= client.bottom;
        // A box out of view is shrunk to no size at the grid's corner instead of being hidden.
        int x = grid.left, y = grid.top, w = 0, h = 0;
        if (inView) {
            x = origin.x + cell.left + Scaled(4);
            y = origin.y + cell.top + Scaled(2);
            w = ColWidth(0) - Scaled(2);
            h = Scaled(kRowHeight);
        }
        RECT now;
        ::GetWindowRect(box, &now);
        ::MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&now), 2);
        // DrawCell comes through here for each row it paints, so a box already in its place is not
        // moved again.
        if (now.left != x || now.top != y || now.right - now.left != w || now.bottom - now.top != h ||
            !::IsWindowVisible(box))
            ::SetWindowPos(box, HWND_TOP, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

int TfrmMain::ColWidth(int c) const {
    if (c < 3) return Scaled(colWidth_[c]);
    // The last column as it was first made: the grid's width less 242 (its right line lies
    // just beyond the grid's edge).
    RECT client{};
    ::GetClientRect(StringGrid1, &client);
    // At 96 DPI with a client width of 400, the first three columns take 250 and this one 158,
    // which ends 8 pixels past the edge.
    return client.right - Scaled(242);
}

// Gives -1 when nothing is selected. An empty list still has its one blank row, so 0 alone does
// not prove that there is an alarm.
int TfrmMain::CurrentRow() const { return static_cast<int>(::SendMessageW(StringGrid1, LB_GETCURSEL, 0, 0)); }

void TfrmMain::DrawCell(const DRAWITEMSTRUCT& di) {
    // Windows sends -1 as the item when the list has nothing to draw but the focus.
    if (di.itemID == static_cast<UINT>(-1)) return;
    // Scrolling repaints rows, and this is where the boxes catch up with them.
    PlaceCheckBoxes();
    const std::wstring row = ListText(StringGrid1, static_cast<int>(di.itemID));
    std::wstring cells[4];
    size_t start = 0;
    for (int c = 0; c < 4; ++c) {
        const size_t tab = row.find(L'\t', start);
        cells[c] = row.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
        // After the last tab start is set to the string's end, so further cells come out empty and
        // substr stays within range.
        start = tab == std::wstring::npos ? row.size() : tab + 1;
    }
    static const COLORREF kColors[4] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 128), RGB(0, 128, 128)};
    HDC dc = di.hDC;
    SelectedObject font(dc, PxFont(L"MS Sans Serif", 11));
    UniquePen pen(::CreatePen(PS_SOLID, 1, RGB(192, 192, 192)));
    // The pen is declared before its selection, so it is destroyed after it; GDI does not delete a
    // pen that is still selected.
    SelectedObject usePen(dc, pen.get());
    int left = di.rcItem.left;
    for (int c = 0; c < 4; ++c) {
        RECT cell{left, di.rcItem.top, left + ColWidth(c), di.rcItem.bottom};
        // The first cell stays white even in the selected row, because the check box lies over it.
        const bool selected = (di.itemState & ODS_SELECTED) && c > 0;
        ::SetBkColor(dc, selected ? RGB(224, 232, 246) : RGB(255, 255, 255));
        ::SetTextColor(dc, kColors[c]);
        // The fill stops one pixel short at the right and bottom, where the grid lines go. LineTo
        // leaves out its end point, hence the lower line runs to left - 1.
        RECT text{cell.left, cell.top, cell.right - 1, cell.bottom - 1};
        ::ExtTextOutW(dc, cell.left, cell.top + Scaled(2), ETO_CLIPPED | ETO_OPAQUE, &text, cells[c].c_str(),
                      static_cast<UINT>(cells[c].size()), nullptr);
        ::MoveToEx(dc, cell.right - 1, cell.top, nullptr);
        ::LineTo(dc, cell.right - 1, cell.bottom - 1);
        ::LineTo(dc, cell.left - 1, cell.bottom - 1);
        left = cell.right;
    }
    if (left < di.rcItem.right) {
        RECT rest{left, di.rcItem.top, di.rcItem.right, di.rcItem.bottom};
        ::FillRect(dc, &rest, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
}

void TfrmMain::CheckBoxClick(HWND box) {
    const int i = static_cast<int>(::GetWindowLongPtrW(box, GWLP_ID));
    if (i < 0 || i >= Alarms_.Count()) return;
    // The wanted state is the opposite of the alarm's own, not read from the box. A mouse click
    // and Space on the grid thus behave alike.
    const bool ticked = !Alarms_[i].Armed;
    const ArmResult r = Alarms_.SetArmed(i, ticked, Now());
    SyncRows();
    AlarmsChanged();
    // Told last, so the rows already show the outcome while the message waits for its answer.
    if (r == ArmResult::RefusedPast) Message(hwnd_, kPastAlarmMessage, MB_OK);
}

// ---- keys: Enter changes the current row's alarm, Esc hides the window, Space on the
// grid arms or disarms the current row. The grid and the check boxes take Enter and Esc
// themselves, since a box's id (its row) may equal the dialog keys' IDOK or IDCANCEL.

bool TfrmMain::GridKey(HWND control, UINT key) {
    switch (key) {
    case VK_RETURN:
        N2Click();
        return true;
    case VK_ESCAPE:
        Show(false);
        return true;
    case VK_SPACE:
        if (control != StringGrid1) return false;  // a box ticks itself
        // The blank row of an empty list has no box, and the bound on boxes_ keeps Space from
        // reaching for one.
        if (const int row = CurrentRow(); row >= 0 && row < static_cast<int>(boxes_.size()))
            CheckBoxClick(*boxes_[static_cast<size_t>(row)].second);
        return true;
    }
    return false;
}

LRESULT CALLBACK TfrmMain::GridKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* form = reinterpret_cast<TfrmMain*>(self);
    switch (msg) {
    case WM_GETDLGCODE: {
        const LRESULT code = ::DefSubclassProc(hwnd, msg, wParam, lParam);
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        // The dialog key handling passes the pending message in lParam, or null when it asks in
        // general. Claiming Enter and Esc here brings them to WM_KEYDOWN below instead of turning
        // them into IDOK or IDCANCEL.
        if (key && key->message == WM_KEYDOWN && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        // No C++ exception may leave a window procedure into the system code that called it; after
        // one, the key gets its default handling.
        try {
            if (form->GridKey(hwnd, static_cast<UINT>(wParam))) return 0;
        } catch (...) {
        }
        break;
    case WM_CHAR:
        // TranslateMessage posts a WM_CHAR even for a key already handled at WM_KEYDOWN. It is
        // dropped so that the control does not act on the key a second time.
        if (wParam == ui::kCharEnter || wParam == ui::kCharEscape || (wParam == L' ' && hwnd == form->StringGrid1))
            return 0;
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(hwnd, GridKeys, 1);
        // The message still has to go on to DefSubclassProc, so the original procedure can end its
        // own work.
        break;
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

// ---- the popup menu

void TfrmMain::pmuOrganizerPopup(POINT screen) {
    POINT pt = screen;
    ::ScreenToClient(StringGrid1, &pt);
    RECT client;
    ::GetClientRect(StringGrid1, &client);
    bool onAlarm = false;
    if (::PtInRect(&client, pt) && pt.x < ColWidth(0) + ColWidth(1) + ColWidth(2) + ColWidth(3)) {
        const LRESULT hit = ::SendMessageW(StringGrid1, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
        const int row = LOWORD(hit);
        // The low word is the nearest row, even for a point that misses the rows, which a nonzero
        // high word tells. The blank row of an empty list fails the comparison with Count.
        // Selecting the row matters because the menu's commands act on the current row.
        if (HIWORD(hit) == 0 && row < Alarms_.Count()) {
            ::SendMessageW(StringGrid1, LB_SETCURSEL, row, 0);
            onAlarm = true;
        }
    }
    menus::MenuState state;
    state.AlarmUnderPointer = onAlarm;
    ui::ApplyRules(pmuOrganizer, menus::kAlarmMenu, state);
    // Offered after "Удалить будильник" while the alarm deleted last can be put back.
    if (Alarms_.CanRestoreDeleted()) ui::InsertOptional(pmuOrganizer, menus::kAlarmMenu, kN5, [this] { N5Click(); });
    // The menu object lives on between popups, so an entry inserted earlier has to be taken out
    // once nothing can be put back.
    if (!Alarms_.CanRestoreDeleted() && pmuOrganizer.HasItem(kN5)) pmuOrganizer.RemoveItem(kN5);
}

void TfrmMain::N4Click() { Editor().OpenToAdd(); }

void TfrmMain::N2Click() {
    const int row = CurrentRow();
    // Also reached by Enter on an empty grid, where the blank row must not open the editor.
    if (row >= 0 && row < Alarms_.Count()) Editor().OpenToChange(row);
}

void TfrmMain::N3Click() {
    const int row = CurrentRow();
    if (row >= 0) DeleteAlarm(row);
}

void TfrmMain::N5Click() {
    const int row = Alarms_.RestoreDeleted();
    // Ctrl+Z arrives here at any time; a negative row means there was nothing to put back.
    if (row < 0) return;
    SyncRows();
    ::SendMessageW(StringGrid1, LB_SETCURSEL, row, 0);
}

}  // namespace qb::org
