// What the fuzz targets share: a check that stops the run with the failing property
// named, so libFuzzer keeps the input that broke it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define QB_FUZZ_CHECK(cond, what)                                                           \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

namespace qb::fuzz {

inline std::string_view Bytes(const unsigned char* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline bool StartsWith(std::wstring_view s, std::wstring_view prefix) { return s.substr(0, prefix.size()) == prefix; }
inline bool EndsWith(std::wstring_view s, std::wstring_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A conversion error of the platform: the offending line in single quotes, then the reason.
inline bool IsConversionError(std::wstring_view error, std::wstring_view reason) {
    return error.size() > reason.size() && StartsWith(error, L"'") && EndsWith(error, reason);
}

// Text as a window would hold it: every 16-bit code unit, taken two bytes at a time.
inline std::wstring Utf16Units(std::string_view bytes) {
    std::wstring out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

}  // namespace qb::fuzz
