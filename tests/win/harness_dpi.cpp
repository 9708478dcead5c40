#include "harness_dpi.h"

namespace qbt {

// Wine reads the value at a program's start from the user's desktop settings (the older
// place under HKLM is read only when this one is missing).
DisplayDpi::DisplayDpi(DWORD dpi) {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      nullptr, &key_, nullptr);
    DWORD size = sizeof(old_);
    had_ = ::RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
           ERROR_SUCCESS;
    ok_ = ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi)) ==
          ERROR_SUCCESS;
}

DisplayDpi::~DisplayDpi() {
    if (!key_) return;
    if (had_)
        ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
    else
        ::RegDeleteValueW(key_, L"LogPixels");
    ::RegCloseKey(key_);
}

}  // namespace qbt
