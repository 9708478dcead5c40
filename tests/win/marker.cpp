// A program for the alarm tests to start: leaves "<its path>.ran" behind and ends.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    wchar_t path[MAX_PATH + 8];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    lstrcpyW(path + n, L".ran");
    HANDLE f = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) ::CloseHandle(f);
    return 0;
}
