// What the program holds comes back from its files: the input chooses a panel, a plug-in
// list or an alarm list (its first byte picks which) built through the program's own
// operations, with texts of every byte value, markers, line breaks and characters outside
// code page 1251; each is written, read back and compared field by field.
#include "alarm_file.h"
#include "datetime_text_locales.h"
#include "file_models.h"
#include "fuzz_check.h"

using namespace qb;
using namespace qb::test;

namespace {

void CheckSettings(Choices& c) {
    const SettingsData held = qb::test::Settings(c);
    const std::string bytes = SerializeSettings(held);
    const LoadResult r = ParseSettings(bytes);
    QB_FUZZ_CHECK(!r.Failed, "a written panel loads without error");
    QB_FUZZ_CHECK(r.Data == SettingsAfterFile(held), "the panel comes back field by field");
    QB_FUZZ_CHECK(SerializeSettings(r.Data) == bytes, "and is written back byte for byte");
}

void CheckPlugins(Choices& c) {
    const std::vector<PluginEntry> held = PluginList(c);
    const PluginListLoad load = ParsePluginList(SerializePluginList(held));
    QB_FUZZ_CHECK(!load.Failed, "a written plug-in list loads without error");
    const std::vector<PluginEntry> expected = PluginListAfterFile(held);
    QB_FUZZ_CHECK(load.Entries.size() == expected.size(), "every entry comes back");
    for (size_t i = 0; i < expected.size(); ++i)
        QB_FUZZ_CHECK(load.Entries[i].FileName == expected[i].FileName &&
                          load.Entries[i].PluginName == expected[i].PluginName &&
                          (load.Entries[i].AutoStart != 0) == (expected[i].AutoStart != 0),
                      "each entry comes back field by field");
}

void CheckAlarms(Choices& c, uint8_t pick) {
    const DateTimeLocale locales[] = {Russian(), EnglishUs(), Korean(), Hungarian(), FinnishShortYear()};
    const DateTimeLocale& loc = locales[pick % std::size(locales)];
    const TOrganizerList held = qb::test::Alarms(c);
    const std::string bytes = SaveAlarmFile(held, loc);
    TOrganizerList read;
    const AlarmFileLoad load = LoadAlarmFile(bytes, loc, AlarmNow(), read);
    QB_FUZZ_CHECK(load.Error.empty() && load.Unread.empty(), "a written alarm list loads without error");
    int refused = 0;
    QB_FUZZ_CHECK(SavedAlarms(read) == AlarmsAfterFile(held, refused), "the alarms come back field by field");
    QB_FUZZ_CHECK(load.RefusedPast == refused, "only armed alarms in the past are refused");
    QB_FUZZ_CHECK(refused > 0 || SaveAlarmFile(read, loc) == bytes, "and are written back byte for byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size == 0) return 0;
    ByteChoices c(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        CheckSettings(c);
        break;
    case 1:
        CheckPlugins(c);
        break;
    default:
        CheckAlarms(c, static_cast<uint8_t>(data[0] / 3));
        break;
    }
    return 0;
}
