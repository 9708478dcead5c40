// qbpanel.exe entry: the main window "Quillbank 2 beta".
#include <windows.h>

#include "quillbank.h"

namespace {

constexpr wchar_t kTitle[] = L"Quillbank 2 beta";
constexpr wchar_t kMainClass[] = L"TfrmMain";

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainClass;
    if (!RegisterClassExW(&wc)) return 1;
    HWND main = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMainClass, kTitle, WS_POPUP | WS_VISIBLE, 433, 236,
                                260, 213, nullptr, nullptr, instance, nullptr);
    if (!main) return 1;
    SetOnTopValue(FALSE);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
