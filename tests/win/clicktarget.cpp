// A program for the hook tests to click on. Its title counts the button presses it
// received: "clicks L=<n> M=<n> R=<n> V=<mouse moves> U=<middle releases>". With --peek its message loop first looks at
// each message without removing it, as some applications do.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {
int g_left, g_middle, g_right, g_moves, g_middleUp;

void ShowCounts(HWND w) {
    wchar_t text[96];
    swprintf(text, 96, L"clicks L=%d M=%d R=%d V=%d U=%d", g_left, g_middle, g_right, g_moves, g_middleUp);
    SetWindowTextW(w, text);
}

LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN: ++g_left; ShowCounts(w); return 0;
    case WM_MBUTTONDOWN: ++g_middle; ShowCounts(w); return 0;
    case WM_MBUTTONUP: ++g_middleUp; ShowCounts(w); return 0;
    case WM_RBUTTONDOWN: ++g_right; ShowCounts(w); return 0;
    case WM_MOUSEMOVE: ++g_moves; ShowCounts(w); return 0;
    case WM_MOUSEWHEEL: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR cmd, int) {
    const bool peek = wcsstr(cmd, L"--peek") != nullptr;
    int x = 100, y = 100, width = 300, height = 200;
    if (const wchar_t* at = wcsstr(cmd, L"--at ")) swscanf(at + 5, L"%d %d", &x, &y);
    if (const wchar_t* size = wcsstr(cmd, L"--size ")) swscanf(size + 7, L"%d %d", &width, &height);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QbClickTarget";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, width, height, nullptr,
                             nullptr, inst, nullptr);
    ShowCounts(w);
    MSG m;
    for (;;) {
        if (peek) {
            WaitMessage();
            PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        }
        if (GetMessageW(&m, nullptr, 0, 0) <= 0) break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
