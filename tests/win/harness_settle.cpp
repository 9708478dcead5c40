// The settle barrier: proof that a program's UI thread has handled everything queued for it
// before the call (messages sent and posted, its input, and what their handling queued in
// turn). The probe library (settleprobe.cpp) is hooked into that thread for the while.
#include "harness.h"

#include <gtest/gtest.h>

namespace qbt {

#ifdef _WIN64
namespace {

HMODULE Probe() {
    static const HMODULE probe = ::LoadLibraryW((TestBinDir() + L"\\settleprobe.dll").c_str());
    return probe;
}

struct UnhookAtEnd {
    HHOOK hook;
    ~UnhookAtEnd() {
        if (hook) ::UnhookWindowsHookEx(hook);
    }
};

}  // namespace
#endif

bool Settled(HWND window, DWORD timeoutMs) {
    const DWORD thread = window ? ::GetWindowThreadProcessId(window, nullptr) : 0;
    if (!thread) ADD_FAILURE() << "no thread to settle for window " << window;
    return thread && SettledThread(thread, timeoutMs);
}

#ifndef _WIN64
namespace {
BOOL CALLBACK FirstWindow(HWND window, LPARAM found) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}
}  // namespace

// The 32-bit build runs under the emulator, where the first run with the probe hooked into
// the panel lost Wine's desktop process (and with it the tray): there the barrier is a
// message sent to one of the thread's windows, answered once what was sent before it and
// the input already taken from the queue are handled.
bool SettledThread(DWORD thread, DWORD timeoutMs) {
    HWND window = nullptr;
    ::EnumThreadWindows(thread, FirstWindow, reinterpret_cast<LPARAM>(&window));
    if (!window) return true;
    DWORD_PTR answer = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer) != 0;
}
#else
bool SettledThread(DWORD thread, DWORD timeoutMs) {
    static const UINT marker = ::RegisterWindowMessageW(L"qbt.settle");
    static unsigned long count = 0;
    const FARPROC exported = Probe() ? ::GetProcAddress(Probe(), "SettleProbe") : nullptr;
    const auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(exported));
    if (!proc || !marker) {
        ADD_FAILURE() << "no settle probe";
        return false;
    }
    const qb::ui::UniqueHandle running(::OpenThread(SYNCHRONIZE, FALSE, thread));
    const unsigned long token = (::GetCurrentProcessId() << 12) + (++count & 0xFFF);
    const qb::ui::UniqueHandle done(
        ::CreateEventW(nullptr, TRUE, FALSE, (L"qbt.settle." + std::to_wstring(token)).c_str()));
    const UnhookAtEnd hook{::SetWindowsHookExW(WH_GETMESSAGE, proc, Probe(), thread)};
    // To the thread, not to a window: a modal loop takes it as well, and so does a thread
    // whose window is being destroyed.
    if (!running || !done || !hook.hook || !::PostThreadMessageW(thread, marker, 0, static_cast<LPARAM>(token)))
        return false;
    bool answered = false;
    WaitFor(
        [&] {
            answered = ::WaitForSingleObject(done.get(), 0) == WAIT_OBJECT_0;
            return answered || ::WaitForSingleObject(running.get(), 0) == WAIT_OBJECT_0;
        },
        timeoutMs);
    return answered;
}
#endif

}  // namespace qbt
