// "qbplugins.dat": the known plug-ins between runs, as lines in code page 1251, or in
// UTF-8 with a byte-order mark when a name needs more (file_text.h).
// The codec works on bytes; reading and writing the file, loading the libraries and
// building the menus is the Win32 side's part.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

constexpr wchar_t kPluginListFileName[] = L"qbplugins.dat";
constexpr char kPluginListHeader[] = "Plugins For Quillbank";

// One plug-in as the file keeps it.
struct PluginEntry {
    std::wstring FileName;    // library in the plug-in folder, without folder
    std::wstring PluginName;  // caption of its menu items and its line in the settings list
    uint8_t AutoStart = 0;    // nonzero: start it when the panel starts
    bool operator==(const PluginEntry&) const = default;
};

struct PluginListLoad {
    // The entries read before any error, in file order; they stay listed after a failure.
    std::vector<PluginEntry> Entries;
    // Reading stopped at a conversion error: nothing is started at this program start.
    bool Failed = false;
    std::wstring Error;  // the text for the error box
};

// The header, then three lines per entry, each ended by CR LF. AutoStart is written as
// "0" or "1". Names are written as FileLine makes them: a line end inside one would
// shift every later entry.
std::string SerializePluginList(const std::vector<PluginEntry>& entries);

// Any bytes are accepted, in either form. The header line is not checked; an empty file
// or a lone header is an empty list. Names come back as FileLine makes them.
PluginListLoad ParsePluginList(std::string_view bytes);

// The auto-start mark a folder scan gives the match at position index of the search:
// 0 for the first library found, 1 for every later one.
uint8_t ScannedAutoStart(size_t index);

// The list a folder scan builds. Every earlier entry is dropped; each match of
// "plugins\*.dll" (folders included) is listed in the order the file system returned it,
// named by queryName (empty when the library gives no name).
std::vector<PluginEntry> ScannedPluginList(const std::vector<std::wstring>& matches,
                                           const std::function<std::wstring(const std::wstring&)>& queryName);

}  // namespace qb
