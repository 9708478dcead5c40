// The program's message loop as the main window runs it: each message guarded against a
// plug-in's fault, the plug-ins' stop requests, Ctrl+Z, the keys of the panel, and the
// report of buttons whose windows could not be made.
#include "u_main.h"
#include "MessageBoxes.h"
#include "MainIds.h"
#include "PluginApi.h"
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <utility>

#include "Commands.h"
#include "Dialogs.h"
#include "MyCtrls.h"
#include "cp1251.h"
#include "forwarded_path.h"
#include "hotkey_text.h"
#include "layout.h"
#include "quillbank.h"
#include "text_rules.h"
#include "ui_texts.h"
#include "u_Edit.h"
#include "PluginGuard.h"
#include "Power.h"
#include "WindowDpi.h"
#include "WindowDrag.h"
#include "u_Funcs.h"
#include "u_Settings.h"


namespace qb {

void TfrmMain::OnPluginNotify(WPARAM wParam) {
    const int index = static_cast<int>(static_cast<int32_t>(wParam));
    if (index >= 0) {
        plugins_->StopRequested(index);
    } else {
        // The application window is hidden: restore it only from a minimised state.
        if (::IsIconic(app_)) ::ShowWindow(app_, SW_RESTORE);
        if (::IsWindowVisible(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
        if (frmSettings_ && frmSettings_->Visible()) ::ShowWindow(frmSettings_->Handle(), SW_RESTORE);
    }
}

namespace {
void DispatchThunk(void* m) {
    ::TranslateMessage(static_cast<MSG*>(m));
    ::DispatchMessageW(static_cast<MSG*>(m));
}
}  // namespace

void TfrmMain::RunMessage(MSG& m) {
    // A timer of a given-up plug-in would call into it again.
    if (m.message == WM_TIMER && m.lParam && plugins_->InAbandoned(reinterpret_cast<const void*>(m.lParam))) {
        ::KillTimer(m.hwnd, m.wParam);
        return;
    }
    // Ctrl+Z on the panel (not in its inline editor, which undoes its own typing).
    if (m.message == WM_KEYDOWN && m.wParam == 'Z' && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        !(::GetKeyState(VK_MENU) & 0x8000) && (m.hwnd == hwnd_ || ::IsChild(hwnd_, m.hwnd)) &&
        m.hwnd != edtPanelRename) {
        // Whichever change came last: a move and a deletion each end what the other kept.
        if (buttonDrag_ && buttonDrag_->CanUndo())
            buttonDrag_->UndoMove();
        else
            UndoDeletion();
        return;
    }
    if (keys_ && keys_->PreTranslate(m)) return;
    std::wstring error;
    const void* where = nullptr;
    bool faulted = false;
    {
        FaultWatch watch;
        try {
            faulted = !GuardedCall(DispatchThunk, &m, error, &where);
        } catch (const std::exception& e) {
            faulted = true;
            error = FromCp1251(e.what());
        } catch (const PluginAborted&) {
            // A 32-bit plug-in's exception escaped from its window or timer procedure: the
            // code the message went to tells whose it was.
            faulted = true;
            error = L"External exception.";
            where = m.message == WM_TIMER && m.lParam
                        ? reinterpret_cast<const void*>(m.lParam)
                        : reinterpret_cast<const void*>(::GetClassLongPtrW(m.hwnd, GCLP_HMODULE));
        } catch (...) {
            faulted = true;
            error = L"External exception.";
        }
        // One that the system swallowed (a timer procedure, a window procedure called back
        // by the window manager) counts when it was in a plug-in's code.
        std::wstring noted;
        const void* at = nullptr;
        if (!faulted && FaultWatch::Take(noted, at)) {
            if (plugins_->PluginAt(at) >= 0) {
                faulted = true;
                error = noted;
                where = at;
            } else if (m.message == WM_TIMER && plugins_->InAbandoned(at)) {
                ::KillTimer(m.hwnd, m.wParam);  // a timer of a given-up plug-in, found by its fault
            }
        }
    }
    if (faulted) {
        // Whatever comes next, the user's buttons and plug-in list are on disk first.
        SaveSettings();
        plugins_->SavePluginList();
        const int index = plugins_->PluginAt(where);
        if (index >= 0) {
            // The timer that ran into it (its procedure's address is not always in lParam).
            if (m.message == WM_TIMER) ::KillTimer(m.hwnd, m.wParam);
            error += L"\r\n\r\nПлагин " + plugins_->Items[index]->FileName + L" отключен.";
            plugins_->GiveUp(index);
        }
        ShowMessageBox(hwnd_, error, MB_OK | MB_ICONERROR);
    }
    plugins_->RunAskedStops();
}

// Buttons whose windows could not be made are reported once per action that made them,
// after it: the report then counts them all.
void TfrmMain::NoteMissingWindows() {
    if (!panel_) return;
    const int n = panel_->View().TakeMissingWindows();
    if (n == 0) return;
    if (missingWindows_ == 0) ::PostMessageW(hwnd_, WM_REPORTMISSING, 0, 0);
    missingWindows_ += n;
}

void TfrmMain::ReportMissingWindows() {
    if (missingWindows_ == 0) return;
    const int n = missingWindows_;
    const std::wstring text = L"Системе не хватает ресурсов для новых окон. Не удалось показать кнопок: " +
                              std::to_wstring(n) +
                              L".\r\nОни сохранены и появятся после перезапуска программы.";
    // A box needs windows too: without them it is tried again a little later.
    if (ShowMessageBox(hwnd_, text, MB_OK | MB_ICONWARNING) == 0) {
        ::SetTimer(hwnd_, kTimerReport, 2000, nullptr);
        return;
    }
    ::KillTimer(hwnd_, kTimerReport);
    // What went missing while the box was open is told next.
    missingWindows_ -= n;
    if (missingWindows_ > 0) ::PostMessageW(hwnd_, WM_REPORTMISSING, 0, 0);
}

}  // namespace qb
