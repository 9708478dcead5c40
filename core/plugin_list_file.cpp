#include "plugin_list_file.h"

#include <limits>
#include <optional>

#include "file_text.h"

namespace qb {

namespace {

// Reads the file the way the platform's text files are read, because what a file means
// is defined by that reading: a line read at the end of the file is empty, and the end
// is reached only when no byte is left (so a trailing empty line starts another entry).
// CR LF ends a line; a lone CR or LF does too, so a file edited elsewhere still reads
// line by line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    std::string_view ReadLine() {
        const size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
        const std::string_view line = bytes_.substr(start, pos_ - start);
        if (pos_ < bytes_.size()) {
            const char end = bytes_[pos_++];
            if (end == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        }
        return line;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// The whole line as a 32-bit decimal integer (an optional sign and digits, nothing else),
// converted as the platform converts text to an integer; its error text is the platform's.
std::optional<int32_t> ToInteger(std::string_view text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > (int64_t{1} << 31)) return std::nullopt;  // also keeps long digit runs from overflowing
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

std::string SerializePluginList(const std::vector<PluginEntry>& entries) {
    std::wstring out = std::wstring(kPluginListHeader, kPluginListHeader + sizeof(kPluginListHeader) - 1) + L"\r\n";
    for (const auto& e : entries) {
        out += FileLine(e.FileName) + L"\r\n";
        out += FileLine(e.PluginName) + L"\r\n";
        out += e.AutoStart != 0 ? L"1\r\n" : L"0\r\n";
    }
    return EncodeFile(out);
}

PluginListLoad ParsePluginList(std::string_view bytes) {
    PluginListLoad result;
    const FileBody body = SplitFileBody(bytes);
    const auto text = [&](std::string_view line) { return DecodeText(line, body.Coding); };
    LineReader reader(body.Bytes);
    reader.ReadLine();  // the header says nothing
    while (!reader.AtEnd()) {
        PluginEntry entry;
        entry.FileName = FileLine(text(reader.ReadLine()));
        entry.PluginName = FileLine(text(reader.ReadLine()));
        const std::string_view autoStart = reader.ReadLine();
        const auto value = ToInteger(autoStart);
        if (!value) {
            result.Failed = true;
            result.Error = L"'" + text(autoStart) + L"' is not a valid integer value";
            break;
        }
        entry.AutoStart = static_cast<uint8_t>(static_cast<uint32_t>(*value) & 0xFF);
        result.Entries.push_back(std::move(entry));
    }
    return result;
}

uint8_t ScannedAutoStart(size_t index) { return index == 0 ? 0 : 1; }

std::vector<PluginEntry> ScannedPluginList(const std::vector<std::wstring>& matches,
                                           const std::function<std::wstring(const std::wstring&)>& queryName) {
    std::vector<PluginEntry> list;
    list.reserve(matches.size());
    for (size_t i = 0; i < matches.size(); ++i)
        list.push_back({matches[i], queryName(matches[i]), ScannedAutoStart(i)});
    return list;
}

}  // namespace qb
