// The display's DPI for the tests of the windows at other scales than 100 %, and the
// DPI of the whole run (QB_WINE_DPI).
#pragma once
#include <windows.h>

namespace qbt {

// The display's DPI (Wine's LogPixels) for the programs started while it lives; the
// value before is put back at the end (and removed when there was none).
class DisplayDpi {
public:
    explicit DisplayDpi(DWORD dpi);
    ~DisplayDpi();
    DisplayDpi(const DisplayDpi&) = delete;
    DisplayDpi& operator=(const DisplayDpi&) = delete;
    bool Ok() const { return ok_; }

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false, ok_ = false;
};

// The display DPI the run was asked for (QB_WINE_DPI, 96 to 480; 96 when unset). The
// driver sets it before the first test, so every program a suite starts has it (a test
// may still set its own with DisplayDpi), and takes it away at its end. Set afresh by
// every driver: a driver killed at 150 % leaves no later suite at 150 %.
DWORD RunDpi();

// A length in pixels at 96 DPI, at this DPI (the system's rounding, MulDiv's).
int AtDpi(int px, UINT dpi);

// The display DPI a program started now gets (Wine's LogPixels, 96 when unset): the DPI of
// the windows of a program started under it. The driver cannot ask a window for it: Wine
// answers GetDpiForWindow, for another process's per-monitor window, with the DPI that the
// asking process itself started with.
UINT StartDpi();

}  // namespace qbt
