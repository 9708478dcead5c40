// The text form of the three data files. A file whose texts all fit code page 1251 is
// written in 1251, byte for byte as ever; a file with any other character is written
// whole as UTF-8 behind a byte-order mark, which the readers recognise by its first bytes.
// The markers, numbers and line ends are ASCII and so the same bytes in both forms: the
// readers split lines and find markers on the bytes and decode only the texts.
#pragma once
#include <string>
#include <string_view>

namespace qb {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class FileCoding { Cp1251, Utf8 };

// A file's coding and its bytes after the byte-order mark, if any.
struct FileBody {
    FileCoding Coding = FileCoding::Cp1251;
    std::string_view Bytes;
};
FileBody SplitFileBody(std::string_view file);

// The text of bytes in the given coding. Bytes that are no UTF-8 read as U+FFFD each.
std::wstring DecodeText(std::string_view bytes, FileCoding coding);
std::string EncodeText(std::wstring_view text, FileCoding coding);

// UTF-8 of UTF-16 code units. A surrogate without its partner is kept as three bytes of
// its own, so every text a window can hold comes back unchanged. (Natively a wchar_t
// above U+FFFF is taken as one character; reading gives the UTF-16 pair back.)
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

// The text of an error's bytes, which are UTF-8 when this program made them (its sources
// and the library's texts) and code page 1251 when a plug-in did: UTF-8 when the bytes
// are valid UTF-8, else 1251. (A 1251 text of letters is next to never valid UTF-8.)
std::wstring FromUtf8Or1251(std::string_view bytes);

// The coding a file must have: 1251 when it can hold every character of text (the
// whole file as text) and the result cannot be taken for the byte-order mark.
FileCoding ChooseCoding(std::wstring_view text);

// The bytes of a whole file from its text: EncodeText in the chosen coding, the mark first.
std::string EncodeFile(std::wstring_view text);

// A text as one line of a data file. Line breaks would split it and the marker bytes
// 0x02 and 0x04 would turn it into a tab or a section, so every control character but
// the tab becomes a space; nothing else changes. What the writers write, the readers
// read back as exactly this.
std::wstring FileLine(std::wstring_view text);

}  // namespace qb
