// The display's DPI for the tests of the windows at other scales than 100 %.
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

}  // namespace qbt
