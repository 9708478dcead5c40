// "qbplugins.dat" from any bytes: the entries read before any error, and a save of them
// loads back to the same list (AutoStart only as started or not: the file keeps 0 or 1).
#include <vector>

#include "fuzz_check.h"
#include "plugin_list_file.h"

using namespace qb;

namespace {

std::vector<PluginEntry> AsWritten(std::vector<PluginEntry> entries) {
    for (PluginEntry& e : entries) e.AutoStart = e.AutoStart != 0;
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const PluginListLoad first = ParsePluginList(qb::fuzz::Bytes(data, size));
    QB_FUZZ_CHECK(first.Failed == !first.Error.empty(), "a failed load says why, a good one says nothing");
    QB_FUZZ_CHECK(!first.Failed || qb::fuzz::IsConversionError(first.Error, L"' is not a valid integer value"),
                  "the error is the integer conversion error");
    QB_FUZZ_CHECK(first.Entries.size() <= size, "every entry takes bytes of the file");

    const std::string saved = SerializePluginList(first.Entries);
    const PluginListLoad second = ParsePluginList(saved);
    QB_FUZZ_CHECK(!second.Failed, "what was saved loads without error");
    QB_FUZZ_CHECK(second.Entries == AsWritten(first.Entries), "load, save, load gives what the first load gave");
    QB_FUZZ_CHECK(SerializePluginList(second.Entries) == saved, "a saved file is written back byte for byte");
    return 0;
}
