// Code page 1251 at the program's 8-bit boundaries (data files, WM_COPYDATA, plug-in
// names). Never the process's ANSI code page: under Wine that follows the Unix locale.
#pragma once
#include <string>
#include <string_view>

namespace qb {

std::wstring FromCp1251(std::string_view bytes);

// Characters that code page 1251 lacks become '?', as the system's conversion does.
std::string ToCp1251(std::wstring_view text);

// True when every character of text has a code in code page 1251.
bool FitsCp1251(std::wstring_view text);

}  // namespace qb
