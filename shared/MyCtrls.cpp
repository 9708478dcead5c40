/*
 * Wraps a few Win32 calls so that callers get bool and std::wstring results instead of fixed
 * records and raw buffers. The shell knows a tray icon by its window and id together, so removal
 * must pass the same pair as adding.
 */
#include "MyCtrls.h"

#include <shellapi.h>

namespace qb {

bool AddTrayIcon(HWND window, UINT id, HICON icon, const std::wstring& tip, UINT callbackMessage) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window;
    data.uID = id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = icon;
    // The first-version tip holds 64 characters with its terminating NUL.
    const size_t n = tip.size() < 64 ? tip.size() : 63;
    tip.copy(data.szTip, n);
    data.szTip[n] = L'\0';
    return ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

bool RemoveTrayIcon(HWND window, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window;
    data.uID = id;
    return ::Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

std::wstring ExePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A length equal to the buffer size means the path was cut, so only a shorter one is
        // accepted: a buffer of 260 grows to 520.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);  // a long path: grow and ask again
    }
}

std::wstring ExeDir() {
    const std::wstring path = ExePath();
    // With no backslash, npos + 1 wraps to 0 and the result is empty, which also covers a failed
    // ExePath.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring ListText(HWND list, int index) {
    const LRESULT n = ::SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return {};
    // One unit more than the length, for the NUL that LB_GETTEXT writes; the resize below drops it
    // again.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    const LRESULT got = ::SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return s;
}

}  // namespace qb
