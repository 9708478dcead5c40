// Windows family tests from the version numbers the system reports.
#pragma once
#include <cstdint>

namespace qb {

constexpr uint32_t kPlatformWin32Windows = 1;  // 95, 98, Me
constexpr uint32_t kPlatformWin32NT = 2;

struct WinVersion {
    uint32_t Platform = 0;
    uint32_t Major = 0;
    uint32_t Minor = 0;
};

constexpr bool IsWinNT3(const WinVersion& v) {
    return v.Platform == kPlatformWin32NT && v.Major == 3 && (v.Minor == 1 || v.Minor == 5 || v.Minor == 51);
}
constexpr bool IsWinNT4(const WinVersion& v) { return v.Platform == kPlatformWin32NT && v.Major == 4; }
constexpr bool IsWinNT5OrLater(const WinVersion& v) { return v.Platform == kPlatformWin32NT && v.Major > 4; }

}  // namespace qb
