// The settle barrier's probe: a message hook the test driver sets on a program's UI thread
// (see harness_settle.cpp). A marker posted there arms a timer of the thread; a timer's
// message is taken only when no sent, posted or input message and no painting waits, and at
// its tick the queue is asked again (which also takes in what the display server has sent),
// so a tick with nothing else queued proves that everything queued before the marker, and
// everything its handling queued in turn, has been handled. The tick is reported through the
// event the marker names.
#include <windows.h>

#include <cwchar>

namespace {

UINT_PTR g_timer = 0;
unsigned long g_token = 0;

void Report(unsigned long token) {
    wchar_t name[64];
    std::swprintf(name, 64, L"qbt.settle.%lu", token);
    HANDLE done = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (!done) return;
    ::SetEvent(done);
    ::CloseHandle(done);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK SettleProbe(int code, WPARAM removal, LPARAM lParam) {
    static const UINT marker = ::RegisterWindowMessageW(L"qbt.settle");
    MSG* m = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && m) {
        if (m->message == marker && marker != 0) {
            g_token = static_cast<unsigned long>(m->lParam);
            g_timer = ::SetTimer(nullptr, g_timer, USER_TIMER_MINIMUM, nullptr);
            m->message = WM_NULL;
        } else if (m->message == WM_TIMER && m->hwnd == nullptr && g_timer != 0 && m->wParam == g_timer) {
            constexpr UINT waiting = QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT | QS_HOTKEY;
            if (HIWORD(::GetQueueStatus(waiting)) == 0) {
                ::KillTimer(nullptr, g_timer);
                g_timer = 0;
                Report(g_token);
            }
            m->message = WM_NULL;
        }
    }
    return ::CallNextHookEx(nullptr, code, removal, lParam);
}
