// Keeps Wine's desktop process alive for a whole test run. Without a process attached
// to the desktop, Wine ends it, and every program started later waits while a new
// one starts. Usage: desktopkeeper <ready-file>: writes the file once the desktop exists.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR cmd, int) {
    if (!GetDesktopWindow()) return 1;
    HANDLE f = CreateFileW(cmd, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    // Ended by wineserver -k at the end of the run.
    for (;;) Sleep(INFINITE);
}
