// Comma text both ways. The first byte picks how the rest becomes text: as the file's
// code page 1251 bytes, or as 16-bit units the way a memo holds them.
// Memo lines written as comma text read back as the same lines; any text read as lines
// and written again reads back as those lines.
#include <vector>

#include "comma_text.h"
#include "cp1251.h"
#include "fuzz_check.h"

using namespace qb;

namespace {

// A memo's lines: the text split at line feeds. An empty text is either no lines or one
// empty line, which the comma text tells apart.
std::vector<std::wstring> MemoLines(const std::wstring& text, bool oneEmptyLine) {
    std::vector<std::wstring> lines;
    if (text.empty()) {
        if (oneEmptyLine) lines.emplace_back();
        return lines;
    }
    size_t start = 0;
    for (size_t nl; (nl = text.find(L'\n', start)) != std::wstring::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = qb::fuzz::Bytes(data + 1, size - 1);
    const std::wstring text = data[0] & 1 ? qb::fuzz::Utf16Units(rest) : FromCp1251(rest);

    // The memo's lines to the file and back.
    const std::vector<std::wstring> lines = MemoLines(text, data[0] & 2);
    const std::wstring written = ToCommaText(lines);
    QB_FUZZ_CHECK(written.find(L'\n') == std::wstring::npos, "the comma text of lines is one line");
    QB_FUZZ_CHECK(FromCommaText(written) == lines, "lines written as comma text read back unchanged");

    // Any text, hand-written or damaged, read as lines.
    const std::vector<std::wstring> read = FromCommaText(text);
    QB_FUZZ_CHECK(read.size() <= text.size() + 1, "no line out of nothing");
    const std::wstring again = ToCommaText(read);
    QB_FUZZ_CHECK(FromCommaText(again) == read, "what was read is written so that it reads back the same");
    QB_FUZZ_CHECK(ToCommaText(FromCommaText(again)) == again, "written comma text is a fixed point");
    return 0;
}
