/*
 * Joins lines into one comma text and splits such a text again. ToCommaText quotes just the lines
 * that the reader would otherwise split or cut short, so what it writes comes back from
 * FromCommaText as the same lines, empty ones included.
 */
#include "comma_text.h"

#include <type_traits>

namespace qb {

namespace {

// wchar_t is signed on some hosts; the rules speak of unsigned character codes.
unsigned Code(wchar_t c) { return static_cast<std::make_unsigned_t<wchar_t>>(c); }

bool NeedsQuotes(std::wstring_view line) {
    for (wchar_t c : line)
        if (Code(c) <= 32 || c == L'"' || c == L',') return true;
    return false;
}

}  // namespace

std::wstring ToCommaText(const std::vector<std::wstring>& lines) {
    // No lines already give the empty text, so a single empty line needs a form of its own.
    if (lines.size() == 1 && lines[0].empty()) return L"\"\"";
    std::wstring out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += L',';
        if (!NeedsQuotes(lines[i])) {
            out += lines[i];
            continue;
        }
        out += L'"';
        for (wchar_t c : lines[i]) {
            // The line a"b is written as "a""b".
            if (c == L'"') out += L'"';
            out += c;
        }
        out += L'"';
    }
    return out;
}

std::vector<std::wstring> FromCommaText(std::wstring_view text) {
    std::vector<std::wstring> lines;
    const size_t n = text.size();
    // Outside quotes a code 0 reads as the end of the text, as in a NUL-terminated string.
    const auto at = [&](size_t i) -> unsigned { return i < n ? Code(text[i]) : 0; };
    const auto blank = [](unsigned c) { return c >= 1 && c <= 32; };

    size_t p = 0;
    while (blank(at(p))) ++p;
    while (at(p) != 0) {
        std::wstring item;
        if (text[p] == L'"') {
            // The loop is bounded by the length and not by at(), so a code 0 inside quotes is kept
            // as text.
            for (++p; p < n; ++p) {
                if (text[p] != L'"') {
                    item += text[p];
                } else if (p + 1 < n && text[p + 1] == L'"') {
                    item += L'"';
                    ++p;
                } else {
                    ++p;
                    break;
                }
            }
        } else {
            // The item is empty when a comma stands here: ",a" gives an empty line and then a.
            const size_t begin = p;
            while (at(p) > 32 && text[p] != L',') ++p;
            item.assign(text.substr(begin, p - begin));
        }
        lines.push_back(std::move(item));
        while (blank(at(p))) ++p;
        if (at(p) == L',') {
            // The loop ends with the text, so the empty line after a final comma must be added
            // here: "a," gives a and an empty line.
            if (at(p + 1) == 0) lines.emplace_back();
            do ++p;
            while (blank(at(p)));
        }
    }
    return lines;
}

}  // namespace qb
