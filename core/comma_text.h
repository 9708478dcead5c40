// The comma-text form of a list of lines: how a reminder's memo lines are kept as one
// line of "qborganizer.dat" and turned back into lines for the reminder and the editor.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// No lines give an empty text and one empty line gives "". Otherwise the lines are joined
// with commas; a line holding a character with code 0 to 32, a double quote or a comma is
// enclosed in double quotes with its double quotes doubled.
std::wstring ToCommaText(const std::vector<std::wstring>& lines);

// Items are separated by commas and by blanks (codes 1 to 32) outside double quotes; a
// comma that ends the text adds an empty line. A code 0 outside quotes ends the text.
// Malformed text never written by ToCommaText reads without loss: an unterminated quote
// runs to the end of the text, and text right after a closing quote starts a new item.
std::vector<std::wstring> FromCommaText(std::wstring_view text);

}  // namespace qb
