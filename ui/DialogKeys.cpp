#include "DialogKeys.h"

#include <algorithm>
#include <vector>

namespace qb::ui {

namespace {

// One user-interface thread: the hook and its forms belong to it.
HHOOK g_hook = nullptr;
std::vector<HWND> g_forms;

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        MSG* m = reinterpret_cast<MSG*>(lParam);
        if (m->message >= WM_KEYFIRST && m->message <= WM_KEYLAST) {
            for (HWND form : g_forms) {
                if (m->hwnd != form && !::IsChild(form, m->hwnd)) continue;
                // Handled here: the loop then translates and dispatches nothing.
                if (::IsDialogMessageW(form, m)) {
                    m->message = WM_NULL;
                    m->wParam = 0;
                    m->lParam = 0;
                }
                break;
            }
        }
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

void AttachDialogKeys(HWND form) {
    if (std::find(g_forms.begin(), g_forms.end(), form) != g_forms.end()) return;
    g_forms.push_back(form);
    if (!g_hook) g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, ::GetCurrentThreadId());
}

void DetachDialogKeys(HWND form) {
    g_forms.erase(std::remove(g_forms.begin(), g_forms.end(), form), g_forms.end());
    if (g_forms.empty() && g_hook) {
        ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
}

}  // namespace qb::ui
