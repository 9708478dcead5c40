// Public interface of quillbank.dll, the system-wide mouse hook of the panel.
#pragma once
#include <stddef.h>
#include <windows.h>

// Messages the hook sends to the panel window. The answer to a middle press or release
// is nonzero when the panel takes it: the hook then keeps it from the program.
constexpr UINT WM_SHOWPANEL = 0x8501;
constexpr UINT WM_HIDEPANEL = 0x8503;
constexpr UINT WM_MIDDLERELEASE = 0x8505;  // wParam 0x0208, lParam the hook code

// Input the panel gives back to a program (a short click of the hold trigger) carries
// this as its extra information, so the hook lets it through without asking again.
constexpr ULONG_PTR QB_REPLAYED_INPUT = 0x51427E91;

// Name of the block that every copy of the library maps.
#define QB_HOOK_MAPPING_NAME "{DCC9CEE7-6BC8-41C6-8CF4-7CF050B1FBC5}"

// Handles are kept in 4-byte fields: window and hook handles carry 32
// significant bits on x64 too, so the block is the same on both targets.
// The first 12 bytes keep their layout for good; new fields go after them.
#pragma pack(push, 1)
struct TSharedHookData {
    DWORD PanelWindow;
    DWORD HookHandle;
    BYTE OnTop;
    BYTE Unused[3];
    // Written by the panel through its own view of the block (the exports stay four).
    BYTE ReportRelease;  // nonzero: middle releases go to the panel as WM_MIDDLERELEASE
    BYTE Reserved[3];
    // Where the middle press was, written by the hook just before it reports the press:
    // by the time the panel handles it the pointer may have moved on (a quick drag).
    LONG PressX;
    LONG PressY;
};
#pragma pack(pop)
static_assert(sizeof(TSharedHookData) == 24, "the shared block is 24 bytes");
static_assert(offsetof(TSharedHookData, PanelWindow) == 0, "PanelWindow at 0");
static_assert(offsetof(TSharedHookData, HookHandle) == 4, "HookHandle at 4");
static_assert(offsetof(TSharedHookData, OnTop) == 8, "OnTop at 8");
static_assert(offsetof(TSharedHookData, ReportRelease) == 12, "the first 12 bytes as they always were");
static_assert(offsetof(TSharedHookData, PressX) == 16, "PressX at 16");

// Booleans cross the boundary as one byte (0 false, nonzero true); WINAPI on both ends.
extern "C" {
BOOLEAN WINAPI SetMouseHook(HWND window);
BOOLEAN WINAPI RemoveMouseHook();
void WINAPI SetOnTopValue(BOOLEAN flag);
void WINAPI SetTempOnTopValue(BOOLEAN flag);
}

// For loading the library by hand (tests, tools).
using SetMouseHookFn = BOOLEAN(WINAPI*)(HWND);
using RemoveMouseHookFn = BOOLEAN(WINAPI*)();
using SetOnTopValueFn = void(WINAPI*)(BOOLEAN);
using SetTempOnTopValueFn = void(WINAPI*)(BOOLEAN);
