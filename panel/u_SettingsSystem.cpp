// The tab "Системные": its controls, reading the options when the window is shown,
// the hotkey box, the opacity preview, and Save.
#include <windows.h>
#include <commctrl.h>

#include "Dialogs.h"
#include "MyCtrls.h"
#include "mouse_trigger.h"
#include "quillbank.h"
#include "settings_save.h"
#include "ui_texts.h"
#include "u_Settings.h"
#include "u_SettingsRegistry.h"
#include "u_main.h"

namespace qb {

namespace {

// The ids run on from 201 to kIdSwallowClick at 211. The programs tab starts at 220, so additions
// have to stay below that to remain distinct.
enum : int {
    kIdAutoLoad = 201,
    kIdOnTop,
    kIdUseHook,
    kIdExplorer,
    kIdTrayIcon,
    kIdUseKey,
    kIdBlendValue,
    kIdIconsPerRow,
    kIdHotKey,
    kIdTrigger,
    kIdSwallowClick,
};

// The program's own path in absolute form, for the commands written to the registry. Empty when
// ExePath gives nothing; if the conversion fails, the path is returned as it was.
std::wstring ProgramPath() {
    const std::wstring path = ExePath();
    if (path.empty()) return {};
    // The explorer and the system start it from anywhere: always the absolute path.
    const DWORD full = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (full == 0) return path;
    // The first call returns the size with the closing null, the second the length without it:
    // C:\a\b.exe gives 11, then 10, and the string is cut to 10. A second result that no longer
    // fits the buffer empties the string, and the original path is used.
    std::wstring absolute(full, L'\0');
    const DWORD got = ::GetFullPathNameW(path.c_str(), full, absolute.data(), nullptr);
    absolute.resize(got < full ? got : 0);
    return absolute.empty() ? path : absolute;
}

bool Checked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// BM_SETCHECK raises no click, so whatever depends on a box has to be refreshed by the caller.
void SetChecked(HWND box, bool on) { ::SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
int Position(HWND bar) { return static_cast<int>(::SendMessageW(bar, TBM_GETPOS, 0, 0)); }

}  // namespace

void TfrmSettings::CreateSystemPage(ui::TTabSheet& page) {
    HWND p = page.Handle();
    constexpr DWORD box = BS_AUTOCHECKBOX | WS_TABSTOP;
    chbAutoLoad = MakeControl(p, WC_BUTTONW, L"Автозагрузка программы", box, 8, 6, 190, 18, kIdAutoLoad);
    chbOnTop = MakeControl(p, WC_BUTTONW, L"Не скрывать главное окно", box, 8, 26, 190, 18, kIdOnTop);
    chbUseHook = MakeControl(p, WC_BUTTONW, L"Показывать окно средней кнопкой", box, 8, 46, 190, 18, kIdUseHook);
    chbExplorer = MakeControl(p, WC_BUTTONW, L"Интегрировать в проводник", box, 204, 6, 188, 18, kIdExplorer);
    chbTrayIcon = MakeControl(p, WC_BUTTONW, L"Иконка в системном трее", box, 204, 26, 188, 18, kIdTrayIcon);
    chbUseKey = MakeControl(p, WC_BUTTONW, L"Использовать горячую клавишу", box, 204, 46, 188, 18, kIdUseKey);
    // Ticking or clearing this box switches the two controls that refine it.
    chbUseHook.OnClick = [this] { EnableTriggerChoices(); };

    // Under the middle-button box, which it refines: how the middle button shows the panel.
    cbxTrigger = MakeControl(p, WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 24, 66, 172, 140,
                             kIdTrigger);
    // Added in the order of the enum and without sorting, so an entry's index is its MouseTrigger
    // value; FormShow and Label3D6Click convert between the two on that basis.
    for (int i = 0; i < kMouseTriggerCount; ++i) {
        const std::wstring caption(texts::MouseTriggerCaption(static_cast<MouseTrigger>(i)));
        ::SendMessageW(cbxTrigger, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    }
    cbxTrigger.OnSelChange = [this] { EnableTriggerChoices(); };
    tips_.SetText(cbxTrigger, std::wstring(texts::kTriggerHint));
    chbSwallowClick = MakeControl(p, WC_BUTTONW, std::wstring(texts::kSwallowTriggerClick), box | BS_MULTILINE, 204,
                                  64, 188, 28, kIdSwallowClick);

    // A track bar's own text is its caption, so it can be found by what it sets. Each
    // caption stands left of its bar, to leave room for the trigger's row above.
    MakeControl(p, WC_STATICW, L"Прозрачность", SS_NOPREFIX, 8, 101, 72, 14, -1);
    // The range of 50 to 255 fits the byte in which the opacity is stored, and its lower end keeps
    // the window from fading out entirely during the preview.
    trbBlendValue = MakeControl(p, TRACKBAR_CLASSW, L"Прозрачность", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 80, 95,
                                116, 26, kIdBlendValue);
    ::SendMessageW(trbBlendValue, TBM_SETRANGE, FALSE, MAKELPARAM(50, 255));
    ::SendMessageW(trbBlendValue, TBM_SETTICFREQ, 25, 0);
    ::SendMessageW(trbBlendValue, TBM_SETPAGESIZE, 0, 10);
    trbBlendValue.OnChange = [this] { trbBlendValueChange(); };
    MakeControl(p, WC_STATICW, L"Иконок в ряду", SS_NOPREFIX, 204, 101, 78, 14, -1);
    // Runs from 7 to 16 in steps of one, so any position can be stored as the number of icons per
    // row without a further check.
    TrackBar1 = MakeControl(p, TRACKBAR_CLASSW, L"Иконок в ряду", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 282, 95,
                            110, 26, kIdIconsPerRow);
    ::SendMessageW(TrackBar1, TBM_SETRANGE, FALSE, MAKELPARAM(7, 16));
    ::SendMessageW(TrackBar1, TBM_SETTICFREQ, 1, 0);
    ::SendMessageW(TrackBar1, TBM_SETPAGESIZE, 0, 1);

    MakeControl(p, WC_STATICW, L"Горячая клавиша", SS_NOPREFIX, 8, 128, 100, 14, -1);
    edtHotKey = MakeControl(p, WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, 112, 125, 160, 20, kIdHotKey,
                            WS_EX_CLIENTEDGE);
    ::SetWindowSubclass(edtHotKey, HotKeyEditProc, 1, reinterpret_cast<DWORD_PTR>(this));
    tips_.SetText(edtHotKey, std::wstring(texts::kHotKeyHint));
}

// Fills the controls from the panel's current options, so choices left unsaved the last time are
// dropped.
void TfrmSettings::FormShow() {
    const Options& o = main_->CurrentOptions();
    // The autostart and explorer boxes show what the registry holds now, not a stored option, so
    // entries changed from outside appear correctly.
    SetChecked(chbAutoLoad, AutostartExists());
    SetChecked(chbExplorer, ExplorerEntryExists());
    ::SendMessageW(TrackBar1, TBM_SETPOS, TRUE, o.IconsPerRow);
    ::SendMessageW(trbBlendValue, TBM_SETPOS, TRUE, o.PanelOpacity);
    // Setting a track bar's position by message does not notify the parent, so the preview is
    // applied by hand.
    trbBlendValueChange();
    SetChecked(chbOnTop, o.KeepOnTop);
    SetChecked(chbTrayIcon, o.ShowTrayIcon);
    SetChecked(chbUseHook, o.UseMouseHook);
    SetChecked(chbUseKey, o.UseHotKey);
    ::SendMessageW(cbxTrigger, CB_SETCURSEL, static_cast<WPARAM>(o.Trigger.Trigger), 0);
    SetChecked(chbSwallowClick, o.Trigger.SwallowClick);
    // Has to come after the hook box and the trigger list are set, because it reads both, and
    // neither reports a change made by message.
    EnableTriggerChoices();
    // The hotkey being edited is held apart from the options until Save; closing the window
    // without saving leaves the stored pair as it was.
    PendingHotKeyCode = o.HotKeyCode;
    PendingHotKeyModifiers = o.HotKeyModifiers;
    ShowHotKey();
    ProgramsShowStep();
}

// Only enables or disables: the controls keep their values, and Save reads them even when they are
// greyed.
void TfrmSettings::EnableTriggerChoices() {
    const bool hook = Checked(chbUseHook);
    ::EnableWindow(cbxTrigger, hook);
    // A hold never reaches the program: there is nothing to keep from it.
    const auto chosen = ::SendMessageW(cbxTrigger, CB_GETCURSEL, 0, 0);
    ::EnableWindow(chbSwallowClick, hook && chosen != static_cast<LRESULT>(MouseTrigger::HoldMiddle));
}

// Previews on the settings window alone; the panel and the item editor get the new opacity during
// Save, through ApplyOpacity.
void TfrmSettings::trbBlendValueChange() { ui::SetOpacity(hwnd_, Position(trbBlendValue)); }

// Writes the pending pair as text and puts the caret at its end. WM_SETTEXT is not among the
// messages that HotKeyEditProc swallows, so this still reaches the box.
void TfrmSettings::ShowHotKey() {
    const std::wstring text = HotKeyToText(PendingHotKeyModifiers, PendingHotKeyCode);
    ::SetWindowTextW(edtHotKey, text.c_str());
    ::SendMessageW(edtHotKey, EM_SETSEL, text.size(), text.size());
}

// Combines the key with the modifiers held at that moment, which GetKeyState reports in the sign
// of its result. When CaptureHotKey yields nothing, the pair shown before stays.
void TfrmSettings::edtHotKeyKeyDown(unsigned key) {
    const auto captured = CaptureHotKey(key, [](int vk) { return static_cast<int16_t>(::GetKeyState(vk)); });
    if (!captured) return;
    PendingHotKeyCode = captured->Code;
    PendingHotKeyModifiers = captured->Modifiers;
    ShowHotKey();
}

// Stands in front of the edit control's own procedure and turns the box into a key catcher; self
// is the form given to SetWindowSubclass.
LRESULT CALLBACK TfrmSettings::HotKeyEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR self) {
    auto* form = reinterpret_cast<TfrmSettings*>(self);
    switch (msg) {
    case WM_GETDLGCODE: {
        // Every key is the hotkey's, except Tab, which still moves the focus.
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        // lParam is null when the dialog manager asks in general rather than about one message;
        // then all keys are claimed.
        const bool tab = m && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN || m->message == WM_CHAR) &&
                         m->wParam == VK_TAB;
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (tab ? 0 : DLGC_WANTALLKEYS);
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_TAB) {
            // Reached only when no dialog manager took the Tab.
            const bool back = (::GetKeyState(VK_SHIFT) & 0x80) != 0;
            if (HWND next = ::GetNextDlgTabItem(form->hwnd_, edit, back)) ::SetFocus(next);
            return 0;
        }
        // An exception must not leave a window procedure and pass through the system's code, so it
        // ends here and the key press has no effect.
        try {
            form->edtHotKeyKeyDown(static_cast<unsigned>(wParam));
        } catch (...) {
        }
        // System keys stop here as well; passed on, Alt+F4 would close the window instead of being
        // offered as a hotkey.
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
    // Nothing typed, pasted or cut ever reaches the box: it shows the captured key only.
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case WM_CONTEXTMENU:
        return 0;
    // The subclass has to be taken off before the window is gone; the message itself still goes on
    // to the next procedure.
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(edit, HotKeyEditProc, id);
        break;
    }
    return ::DefSubclassProc(edit, msg, wParam, lParam);
}

// Save: collects the controls into SystemChoices, wraps each outside action in a SaveEffects
// callback and leaves the order and the decisions to RunSave.
void TfrmSettings::Label3D6Click() {
    // Save works on a copy of the panel's options, which the panel takes back at the end.
    Options o = main_->CurrentOptions();
    SystemChoices c;
    c.AutoLoad = Checked(chbAutoLoad);
    c.Explorer = Checked(chbExplorer);
    // Starts from the current options, so settings without a control on this tab, such as
    // ExcludedPrograms, keep their values.
    c.Chosen = o;
    c.Chosen.UseHotKey = Checked(chbUseKey);
    c.Chosen.HotKeyCode = PendingHotKeyCode;
    c.Chosen.HotKeyModifiers = PendingHotKeyModifiers;
    c.Chosen.UseMouseHook = Checked(chbUseHook);
    c.Chosen.ShowTrayIcon = Checked(chbTrayIcon);
    c.Chosen.KeepOnTop = Checked(chbOnTop);
    c.Chosen.IconsPerRow = Position(TrackBar1);
    // The bar's range ends at 255, so the cast loses nothing.
    c.Chosen.PanelOpacity = static_cast<uint8_t>(Position(trbBlendValue));
    const auto chosen = ::SendMessageW(cbxTrigger, CB_GETCURSEL, 0, 0);
    // With nothing selected the list answers -1, which must not be cast to the enum; Middle is
    // taken instead.
    c.Chosen.Trigger.Trigger =
        chosen >= 0 && chosen < kMouseTriggerCount ? static_cast<MouseTrigger>(chosen) : MouseTrigger::Middle;
    c.Chosen.Trigger.SwallowClick = Checked(chbSwallowClick);

    HWND panel = main_->Handle();
    const std::wstring program = ProgramPath();
    // The callbacks refer to local variables such as panel and program, so they may be used only
    // until this method returns.
    SaveEffects e;
    // Shows the system's message itself and returns false, so RunSave learns only whether the
    // writing worked.
    e.WriteAutostart = [&](bool on) {
        std::wstring error;
        if (WriteAutostart(on, program, error)) return true;
        ui::ShowError(hwnd_, error);
        return false;
    };
    e.WriteExplorerEntry = [&](bool on) {
        std::wstring error;
        if (WriteExplorerEntry(on, program, error)) return true;
        ui::ShowError(hwnd_, error);
        return false;
    };
    e.ApplyOpacity = [&](int alpha) {
        ui::SetOpacity(panel, alpha);
        ui::SetOpacity(main_->ItemEditorWindow(), alpha);
    };
    // The hotkey is registered for the panel's window, since that is where WM_HOTKEY is handled;
    // both calls must use the same window and atom.
    e.UnregisterHotKey = [&] { ::UnregisterHotKey(panel, main_->HotKeyAtom); };
    // Windows refuses a combination that is already taken, and false reports this to RunSave.
    e.RegisterHotKey = [&](unsigned mods, unsigned code) {
        return ::RegisterHotKey(panel, main_->HotKeyAtom, mods, code) != FALSE;
    };
    e.ShowError = [&](const std::wstring& text) { ui::ShowError(hwnd_, text); };
    e.SetMouseHook = [&] { ::SetMouseHook(panel); };
    e.RemoveMouseHook = [] { ::RemoveMouseHook(); };
    e.RemoveTrayIcon = [&] { RemoveTrayIcon(panel, 0); };
    e.AddTrayIcon = [&] { AddTrayIcon(panel, 0, appIcon_.get(), kTitle, WM_TRAYNOTIFY); };
    e.SetOnTopValue = [](bool on) { ::SetOnTopValue(on); };
    e.AskYesNo = [&](const std::wstring& question) {
        return ShowMessageBox(hwnd_, question, MB_YESNO | MB_ICONINFORMATION | MB_TOPMOST) == IDYES;
    };
    // The true sets this apart from closing the panel, where WM_CLOSE calls Quit(false).
    e.Restart = [&] { main_->Quit(true); };

    const SaveOutcome outcome = RunSave(o, c, e);
    // Also after a refused hotkey: the options keep the new pair (the next Save skips it).
    main_->ApplyOptions(o);
    // After any other outcome the window stays open, so the choices can be corrected and saved
    // again.
    if (outcome == SaveOutcome::Done) FormClose();
}

}  // namespace qb
