/*
 * Sets the display DPI for the whole test run through LogPixels in the user's desktop key, and
 * converts lengths to that scale. A global test environment holds one DisplayDpi from before the
 * first test until after the last. DisplayDpi saves the old value when built and writes it back
 * when destroyed, so nested ones must end in reverse order.
 */
#include "harness_dpi.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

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
    // Without a key nothing was changed, so nothing is put back.
    if (!key_) return;
    if (had_)
        ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
    else
        ::RegDeleteValueW(key_, L"LogPixels");
    ::RegCloseKey(key_);
}

DWORD RunDpi() {
    static const DWORD dpi = [] {
        wchar_t text[16] = {};
        const DWORD n = ::GetEnvironmentVariableW(L"QB_WINE_DPI", text, 16);
        // The call answers 0 for an unset variable and the needed size for one that does not fit;
        // both give 96.
        const long v = (n > 0 && n < 16) ? std::wcstol(text, nullptr, 10) : 96;
        return static_cast<DWORD>(v >= 96 && v <= 480 ? v : 96);
    }();
    return dpi;
}

// MulDiv rounds to the nearest: 5 pixels at 144 DPI are 7.5 and become 8.
int AtDpi(int px, UINT dpi) { return ::MulDiv(px, static_cast<int>(dpi), 96); }

UINT StartDpi() {
    DWORD dpi = 0, size = sizeof(dpi);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD, nullptr, &dpi,
                       &size) != ERROR_SUCCESS)
        return 96;
    return dpi >= 96 && dpi <= 480 ? dpi : 96;
}

namespace {

class RunAtDpi : public ::testing::Environment {
    void SetUp() override {
        display_ = std::make_unique<DisplayDpi>(RunDpi());
        ASSERT_TRUE(display_->Ok()) << "cannot set the display DPI " << RunDpi();
    }
    void TearDown() override { display_.reset(); }
    std::unique_ptr<DisplayDpi> display_;
};

// Registered during static initialisation; googletest owns the object and deletes it.
[[maybe_unused]] const ::testing::Environment* const kRunAtDpi = ::testing::AddGlobalTestEnvironment(new RunAtDpi);

}  // namespace

}  // namespace qbt
