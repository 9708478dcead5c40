/*
 * Converts between wide text and the bytes of the data files, in code page 1251 or UTF-8. On
 * writing, EncodeFile lets ChooseCoding look at the whole text and puts the mark before UTF-8
 * only; on reading, SplitFileBody finds the coding from that mark and DecodeText applies it to the
 * pieces. FromUtf8 and ToUtf8 must stay exact inverses for valid input, because FromUtf8Or1251
 * tests validity by a round trip.
 */
#include "file_text.h"

#include "cp1251.h"

namespace qb {

namespace {

bool IsHighSurrogate(unsigned c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(unsigned c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Surrogate values are not refused here: a lone 0xD800 goes out as ED A0 80.
void PutUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void PutUtf16(std::wstring& out, unsigned c) {
    if (c < 0x10000) {
        out.push_back(static_cast<wchar_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

FileBody SplitFileBody(std::string_view file) {
    // substr shortens itself for files under three bytes, so these simply fail the comparison. The
    // returned view points into the caller's buffer, which must outlive it.
    if (file.substr(0, kUtf8Bom.size()) == kUtf8Bom) return {FileCoding::Utf8, file.substr(kUtf8Bom.size())};
    return {FileCoding::Cp1251, file};
}

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned c = static_cast<unsigned>(text[i]);
        if (c > 0x10FFFF) c = 0xFFFD;
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<unsigned>(text[i + 1]))) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<unsigned>(text[i + 1]) - 0xDC00);
            ++i;
        }
        PutUtf8(out, c);
    }
    return out;
}

std::wstring FromUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        unsigned c = 0, min = 0;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // min is the smallest value that needs this length; a smaller one is an overlong form
            // and is rejected below. C0 and C1 could start nothing else, so they are not accepted
            // as lead bytes.
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        size_t n = 0;
        while (n < extra && i + 1 + n < bytes.size() && (static_cast<unsigned char>(bytes[i + 1 + n]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + 1 + n]) & 0x3F);
            ++n;
        }
        // Surrogates written alone (three bytes each) are read back as themselves.
        if (n < extra || c < min || c > 0x10FFFF) {
            // Only the lead byte is given up, so what follows is read afresh: E2 41 gives U+FFFD
            // and then "A".
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        PutUtf16(out, c);
        i += 1 + extra;
    }
    return out;
}

std::wstring FromUtf8Or1251(std::string_view bytes) {
    // Valid exactly when the bytes come back unchanged: each invalid byte reads as U+FFFD.
    std::wstring text = FromUtf8(bytes);
    // A real U+FFFD in the input encodes back to its own three bytes and passes. A surrogate pair
    // written as two three-byte forms comes back as four bytes, so such input is read as 1251.
    if (ToUtf8(text) == bytes) return text;
    return FromCp1251(bytes);
}

std::wstring DecodeText(std::string_view bytes, FileCoding coding) {
    return coding == FileCoding::Utf8 ? FromUtf8(bytes) : FromCp1251(bytes);
}

std::string EncodeText(std::wstring_view text, FileCoding coding) {
    return coding == FileCoding::Utf8 ? ToUtf8(text) : ToCp1251(text);
}

FileCoding ChooseCoding(std::wstring_view text) {
    // This test must come first: past it each character is one byte, so the first three characters
    // are enough to compare with the mark.
    if (!FitsCp1251(text)) return FileCoding::Utf8;
    // In 1251 the mark's bytes are "п»ї": a file beginning so would be read as UTF-8.
    if (ToCp1251(text.substr(0, kUtf8Bom.size())) == kUtf8Bom) return FileCoding::Utf8;
    return FileCoding::Cp1251;
}

std::string EncodeFile(std::wstring_view text) {
    const FileCoding coding = ChooseCoding(text);
    if (coding == FileCoding::Cp1251) return ToCp1251(text);
    return std::string(kUtf8Bom) + ToUtf8(text);
}

std::wstring FileLine(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (static_cast<unsigned>(c) < 0x20 && c != L'\t') c = L' ';
    return out;
}

}  // namespace qb
