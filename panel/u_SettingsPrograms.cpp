// The tab "Программы": the programs over whose windows the middle click is ignored.
// Every change acts on ExcludedPrograms at once: the panel takes back the edited options.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "FileDialogs.h"
#include "MyCtrls.h"
#include "SettingsCommands.h"
#include "path_shorten.h"
#include "ui_texts.h"
#include "u_Settings.h"
#include "u_main.h"

namespace qb {

namespace {

// The values follow on from 220, so kIdProgPath is 221 and kIdDelProg 223; a new id belongs at the
// end, or the later ones shift.
enum : int { kIdPrograms = 220, kIdProgPath, kIdAddProg, kIdDelProg };

// The program's first icon, or none (ExtractIcon answers 1 for a file that is no program).
UniqueIcon ProgramIcon(const std::wstring& path) {
    // ExtractIcon hands over an icon that the caller must destroy, so a real handle goes straight
    // into an owning UniqueIcon.
    HICON icon = ::ExtractIconW(ui::Instance(), path.c_str(), 0);
    // 0 means that the file holds no icon. Neither 0 nor 1 is a handle to own, so both become an
    // empty UniqueIcon, which still takes its place in ProgramIcons and keeps the indices in step.
    if (reinterpret_cast<UINT_PTR>(icon) <= 1) return UniqueIcon();
    return UniqueIcon(icon);
}

}  // namespace

// Three sequences run in parallel by index: the list's strings, ProgramIcons and the panel's
// ExcludedPrograms. Entry 2 of the list is drawn with ProgramIcons[2] and edits
// ExcludedPrograms[2], so a change to one of them has to be made at the same index in the others.
void TfrmSettings::CreateProgramsPage(ui::TTabSheet& page) {
    HWND p = page.Handle();
    // There is no LBS_SORT here, and there must not be: a sorted list would break the match
    // between list index and option index. LBS_HASSTRINGS makes the owner-drawn list keep the
    // paths, which the drawing code reads back.
    lbxPrograms = MakeControl(p, WC_LISTBOXW, L"",
                              LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                                  WS_TABSTOP,
                              6, 6, 386, 96, kIdPrograms, WS_EX_CLIENTEDGE);
    ::SendMessageW(lbxPrograms, LB_SETITEMHEIGHT, 0, kProgramItemHeight);
    tips_.Add(lbxPrograms);  // the hint is the list's text: the chosen entry's path
    lblProgPath = MakeControl(p, WC_STATICW, L"", SS_NOPREFIX | SS_PATHELLIPSIS, 6, 106, 386, 14, kIdProgPath);
    btmAddProg = MakeControl(p, WC_BUTTONW, L"Добавить", BS_PUSHBUTTON | WS_TABSTOP, 232, 122, 78, 22, kIdAddProg);
    btnDelProg = MakeControl(p, WC_BUTTONW, L"Удалить", BS_PUSHBUTTON | WS_TABSTOP, 314, 122, 78, 22, kIdDelProg);

    lbxPrograms.OnSelChange = [this] { lbxProgramsClick(); };
    lbxPrograms.OnDrawItem = [this](const DRAWITEMSTRUCT& d) { lbxProgramsDrawItem(d); };
    lbxPrograms.OnContextMenu = [this](POINT pt) {
        if (pt.x == -1 && pt.y == -1) {  // from the keyboard: at the list
            RECT r;
            ::GetWindowRect(lbxPrograms, &r);
            pt = {r.left + 8, r.top + 8};
        }
        pmuPrograms.Popup(hwnd_, pt.x, pt.y);
    };
    btmAddProg.OnClick = [this] { btmAddProgClick(); };
    btnDelProg.OnClick = [this] { btnDelProgClick(); };
    // The menu shares its handlers with the two buttons; changing an entry is offered in the menu
    // alone.
    ui::BuildFromTable(pmuPrograms, menus::kProgramMenu, [this](UINT id) {
        if (id == kCmdAddProgram) btmAddProgClick();
        if (id == kCmdChangeProgram) mniChgProgClick();
        if (id == kCmdDeleteProgram) btnDelProgClick();
    });
    pmuPrograms.OnPopup = [this] { pmuProgramsPopup(); };
}

void TfrmSettings::ProgramsCreateStep() { ProgramIcons.clear(); }

// Refills the list and the icons from the panel's options; FormShow calls it, so the list starts
// from what the panel holds at that moment.
void TfrmSettings::ProgramsShowStep() {
    ::SendMessageW(lbxPrograms, LB_RESETCONTENT, 0, 0);
    ProgramIcons.clear();
    // Each pass adds one string and one icon, even an empty one, so both end up with the same
    // length and order as ExcludedPrograms.
    for (const auto& path : main_->CurrentOptions().ExcludedPrograms) {
        ::SendMessageW(lbxPrograms, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
        ProgramIcons.push_back(ProgramIcon(path));
    }
    ::SetWindowTextW(lblProgPath, L"");
    ::SetWindowTextW(lbxPrograms, L"");
    main_->SettingsChanged();
}

// Frees the icons but leaves the strings in the list. Entries painted before the next
// ProgramsShowStep simply come out without an icon, because the drawing checks the size of
// ProgramIcons.
void TfrmSettings::ProgramsCloseStep() {
    ProgramIcons.clear();
    ::InvalidateRect(lbxPrograms, nullptr, TRUE);
}

// The index of the chosen entry, or -1 for none. It is also checked against the options, so
// callers may index ExcludedPrograms with it at once: index 2 with only two programs stored gives
// -1.
int TfrmSettings::SelectedProgram() const {
    const LRESULT i = ::SendMessageW(lbxPrograms, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR || i < 0 || static_cast<size_t>(i) >= main_->CurrentOptions().ExcludedPrograms.size()) return -1;
    return static_cast<int>(i);
}

// Puts the full path into the label and into the list's own window text, which serves as the hint.
// With nothing chosen, both texts stay as they are.
void TfrmSettings::lbxProgramsClick() {
    const int i = SelectedProgram();
    if (i < 0) return;
    const std::wstring& path = main_->CurrentOptions().ExcludedPrograms[static_cast<size_t>(i)];
    ::SetWindowTextW(lblProgPath, path.c_str());
    ::SetWindowTextW(lbxPrograms, path.c_str());
}

void TfrmSettings::lbxProgramsDrawItem(const DRAWITEMSTRUCT& d) {
    // An empty list asks for item -1 when it gets the focus; there is no text or icon to look up
    // for it.
    if (d.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    ::FillRect(d.hDC, &d.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const size_t i = d.itemID;
    // Before scaling, the icon covers 1 to 17 and the text starts at 20, which leaves a gap of 3.
    const int icon = Scaled(16), textLeft = Scaled(20);
    if (i < ProgramIcons.size() && ProgramIcons[i])
        ::DrawIconEx(d.hDC, d.rcItem.left + Scaled(1), d.rcItem.top + Scaled(1), ProgramIcons[i].get(), icon,
                     icon, 0, nullptr, DI_NORMAL);

    {
        // The list's font must be selected before anything is measured, since both the shortening
        // and the centring depend on it. The block ends its selection before the focus frame is
        // drawn.
        SelectedObject font(d.hDC, reinterpret_cast<HFONT>(::SendMessageW(d.hwndItem, WM_GETFONT, 0, 0)));
        const std::wstring path = ListText(d.hwndItem, static_cast<int>(d.itemID));
        // The path is measured on the DC it is drawn on, against the item's width less the icon
        // column, so the shortened form is judged by its real size in pixels.
        const std::wstring shown = ShortenPath(path, d.rcItem.right - d.rcItem.left - textLeft, [&](std::wstring_view s) {
            SIZE size{};
            ::GetTextExtentPoint32W(d.hDC, s.data(), static_cast<int>(s.size()), &size);
            return static_cast<int>(size.cx);
        });
        TEXTMETRICW tm{};
        ::GetTextMetricsW(d.hDC, &tm);
        ::SetBkMode(d.hDC, TRANSPARENT);
        ::SetTextColor(d.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // Centres the line in the item: with a height of 18 and a font of 13, the text starts (18
        // - 13) / 2 = 2 below the top.
        const int itemHeight = d.rcItem.bottom - d.rcItem.top;
        ::TextOutW(d.hDC, d.rcItem.left + textLeft, d.rcItem.top + (itemHeight - tm.tmHeight) / 2, shown.c_str(),
                   static_cast<int>(shown.size()));
    }
    // Drawn last, because DrawFocusRect inverts what is already there and the fill at the start
    // would wipe it out.
    if (d.itemState & ODS_FOCUS) ::DrawFocusRect(d.hDC, &d.rcItem);
}

// Runs each time the menu opens, as the selection may have changed since the last time.
void TfrmSettings::pmuProgramsPopup() {
    menus::MenuState state;
    state.ProgramSelected = SelectedProgram() >= 0;
    ui::ApplyRules(pmuPrograms, menus::kProgramMenu, state);
}

// The path goes in as the file first proposed and comes out as the one chosen. It is left
// untouched when the dialog is cancelled.
bool TfrmSettings::dlgAddProgramExecute(std::wstring& path) {
    ui::TOpenDialog dialog;
    dialog.Filter = std::wstring(texts::kProgramFilter);
    dialog.FileName = path;
    dialog.MustExist = true;
    if (!dialog.Execute(hwnd_)) return false;
    path = dialog.FileName;
    return !path.empty();
}

// Appends at the end of all three sequences. The options are copied only after the dialog has
// closed, so changes made while it was open are not overwritten.
void TfrmSettings::btmAddProgClick() {
    std::wstring path;
    if (!dlgAddProgramExecute(path)) return;
    Options o = main_->CurrentOptions();
    o.ExcludedPrograms.push_back(path);
    main_->ApplyOptions(o);
    ::SendMessageW(lbxPrograms, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ProgramIcons.push_back(ProgramIcon(path));
}

// A list box cannot replace a string, so the old one is deleted and the new one inserted at the
// same index; the deletion drops the selection, which is then set again.
void TfrmSettings::mniChgProgClick() {
    const int i = SelectedProgram();
    if (i < 0) return;
    const size_t at = static_cast<size_t>(i);
    // A copy, not a reference: the dialog overwrites it, and the options may be replaced while the
    // dialog is open.
    std::wstring path = main_->CurrentOptions().ExcludedPrograms[at];
    if (!dlgAddProgramExecute(path)) return;
    ::SendMessageW(lbxPrograms, LB_DELETESTRING, at, 0);
    ::SendMessageW(lbxPrograms, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(path.c_str()));
    ::SendMessageW(lbxPrograms, LB_SETCURSEL, at, 0);
    Options o = main_->CurrentOptions();  // taken after the dialog, which runs a message loop
    if (at >= o.ExcludedPrograms.size()) return;
    o.ExcludedPrograms[at] = path;
    main_->ApplyOptions(o);
    if (at < ProgramIcons.size()) ProgramIcons[at] = ProgramIcon(path);
    // LB_SETCURSEL sends no selection notice, so the label and the hint are brought up to date by
    // hand.
    lbxProgramsClick();
}

// Removes the same index everywhere: with three entries, deleting 1 moves entry 2 to 1 in the
// icons, the options and the list. Nothing is selected afterwards, so both path texts are emptied.
void TfrmSettings::btnDelProgClick() {
    const int i = SelectedProgram();
    if (i < 0) return;
    const size_t at = static_cast<size_t>(i);
    // ProgramIcons can be shorter than the list, since ProgramsCloseStep empties it.
    if (at < ProgramIcons.size()) ProgramIcons.erase(ProgramIcons.begin() + i);
    Options o = main_->CurrentOptions();
    o.ExcludedPrograms.erase(o.ExcludedPrograms.begin() + i);
    main_->ApplyOptions(o);
    ::SendMessageW(lbxPrograms, LB_DELETESTRING, at, 0);
    ::SetWindowTextW(lblProgPath, L"");
    ::SetWindowTextW(lbxPrograms, L"");
}

}  // namespace qb
