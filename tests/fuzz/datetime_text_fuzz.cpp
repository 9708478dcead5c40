// Date-time text under the regional settings the unit tests stand in for (the first byte
// picks one, and whether the rest is text or a moment). Text either names no moment or
// one whose written text reads back to it; every moment is written so that it reads back
// to the same second.
#include <cstring>
#include <iterator>

#include "cp1251.h"
#include "datetime_text.h"
#include "datetime_text_locales.h"
#include "fuzz_check.h"

using namespace qb;

namespace {

const DateTimeLocale kLocales[] = {test::Russian(), test::EnglishUs(), test::Korean(), test::Hungarian(),
                                   test::FinnishShortYear()};

DateTime WholeSeconds(DateTime t) { return DateTime{t.Ms - (t.Ms % 1000 + 1000) % 1000}; }

void CheckWritten(DateTime t, const DateTimeLocale& loc) {
    const std::wstring text = DateTimeToText(t, loc);
    const auto back = TextToDateTime(text, loc);
    QB_FUZZ_CHECK(back.has_value(), "written text reads back");
    QB_FUZZ_CHECK(*back == WholeSeconds(ClampDateTime(t)), "written text reads back to the same second");
    QB_FUZZ_CHECK(DateTimeToText(*back, loc) == text, "written text is a fixed point");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size == 0) return 0;
    const DateTimeLocale& loc = kLocales[(data[0] & 0x7F) % std::size(kLocales)];
    const std::string_view rest = qb::fuzz::Bytes(data + 1, size - 1);

    if (data[0] & 0x80) {  // a moment: eight bytes of milliseconds
        int64_t ms = 0;
        std::memcpy(&ms, rest.data(), std::min(rest.size(), sizeof ms));
        CheckWritten(DateTime{ms}, loc);
        return 0;
    }
    // Text as the file holds it, or 16-bit units as a window holds them.
    const std::wstring text = data[0] & 0x40 ? qb::fuzz::Utf16Units(rest) : FromCp1251(rest);
    const auto t = TextToDateTime(text, loc);
    if (!t) return 0;
    QB_FUZZ_CHECK(*t >= kMinDateTime && *t <= kMaxDateTime, "a date-time read lies in the range");
    QB_FUZZ_CHECK(t->Ms % 1000 == 0, "text gives whole seconds");
    CheckWritten(*t, loc);
    return 0;
}
