// Shortening a program path to a width, folder by folder, for the excluded-program list.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// Width of a text in whatever unit the caller measures (pixels of a font, characters).
using TextWidthFn = std::function<int(std::wstring_view)>;

// The forms of a path from longest to shortest: the path itself; then the first
// remaining folder replaced by "...", one folder at a time (C:\...\b\name.exe,
// C:\...\name.exe); then without the drive (...\name.exe); then the file name alone.
// The file name itself is never cut.
std::vector<std::wstring> ShortenedForms(std::wstring_view path);

// The first of those forms that fits maxWidth; the file name alone when none does.
std::wstring ShortenPath(std::wstring_view path, int maxWidth, const TextWidthFn& width);

}  // namespace qb
