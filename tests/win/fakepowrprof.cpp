// Stands in for the power library (powrprof.dll) in the tests of the power menu. The
// answers to "may the machine sleep / hibernate" are the two characters of the file
// named by QB_FAKEPOWER_ANSWERS ("1" yes, anything else no), read at every call; each
// SetSuspendState call appends "SetSuspendState h f d" to the file QB_FAKEPOWER_LOG
// (ANSI) and reports failure, so nothing sleeps.
#include <windows.h>

#include <string>

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t buf[1024];
    const DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n > 0 && n < 1024 ? std::wstring(buf, n) : std::wstring();
}

BOOLEAN Answer(int which) {
    char buf[2] = {};
    HANDLE f = CreateFileW(Env(L"QB_FAKEPOWER_ANSWERS").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return FALSE;
    DWORD read = 0;
    ReadFile(f, buf, 2, &read, nullptr);
    CloseHandle(f);
    return read > static_cast<DWORD>(which) && buf[which] == '1';
}

}  // namespace

extern "C" {

__declspec(dllexport) BOOLEAN WINAPI IsPwrSuspendAllowed() { return Answer(0); }
__declspec(dllexport) BOOLEAN WINAPI IsPwrHibernateAllowed() { return Answer(1); }

__declspec(dllexport) BOOLEAN WINAPI SetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake) {
    const std::string line = "SetSuspendState " + std::to_string(hibernate) + " " + std::to_string(force) + " " +
                             std::to_string(disableWake) + "\r\n";
    HANDLE f = CreateFileW(Env(L"QB_FAKEPOWER_LOG").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(f);
    }
    return FALSE;
}

}  // extern "C"
