// "qborganizer.dat" from any bytes, under the regional settings the unit tests stand in
// for (the first byte picks one): the alarms or a conversion error, and a save of what
// was read, with what it left unread, loads back the same alarms. Files in code page 1251
// and in UTF-8 behind a byte-order mark.
#include <iterator>
#include <vector>

#include "alarm_file.h"
#include "datetime_text_locales.h"
#include "fuzz_check.h"

using namespace qb;
using qb::fuzz::IsConversionError;

namespace {

const DateTimeLocale kLocales[] = {test::Russian(), test::EnglishUs(), test::Korean(), test::Hungarian(),
                                   test::FinnishShortYear()};
const DateTime kNow = EncodeDateTime({2024, 3, 1, 12, 0, 0, 0}).value();

struct Alarm {
    int64_t Ms;
    int32_t Activation;
    std::wstring Program, Text;
    bool Armed;
    bool operator==(const Alarm&) const = default;
};

std::vector<Alarm> Contents(const TOrganizerList& list) {
    std::vector<Alarm> out;
    for (const TOrgItem& a : list.Items()) out.push_back({a.AlarmTime.Ms, a.Activation, a.Program, a.Text, a.Armed});
    return out;
}

bool IsLoadError(const std::wstring& e) {
    return IsConversionError(e, L"' is not a valid date and time") ||
           IsConversionError(e, L"' is not a valid integer value") ||
           IsConversionError(e, L"' is not a valid boolean value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size == 0) return 0;
    const DateTimeLocale& loc = kLocales[data[0] % std::size(kLocales)];
    const std::string_view bytes = qb::fuzz::Bytes(data + 1, size - 1);

    TOrganizerList list;
    const AlarmFileLoad load = LoadAlarmFile(bytes, loc, kNow, list);
    QB_FUZZ_CHECK(load.Error.empty() || IsLoadError(load.Error), "the error is one of the conversion errors");
    QB_FUZZ_CHECK(load.Unread.empty() || !load.Error.empty(), "bytes are left unread only after an error");
    QB_FUZZ_CHECK(load.Unread.size() <= bytes.size() && bytes.ends_with(load.Unread), "unread is the file's tail");
    QB_FUZZ_CHECK(load.RefusedPast >= 0 && load.RefusedPast <= list.Count(), "refused alarms are alarms");
    for (const TOrgItem& a : list.Items()) {
        QB_FUZZ_CHECK(a.AlarmTime >= kMinDateTime && a.AlarmTime <= kMaxDateTime, "alarm time in range");
        QB_FUZZ_CHECK(a.AlarmTime.Ms % 1000 == 0, "the file holds whole seconds");
        QB_FUZZ_CHECK(!a.Armed || !IsBefore(a.AlarmTime, kNow), "an alarm in the past is not armed");
        QB_FUZZ_CHECK(a.Program == FileLine(a.Program) && a.Text == FileLine(a.Text),
                      "fields are single lines without control characters");
    }

    const std::string saved = SaveAlarmFile(list, loc, load.Unread, load.UnreadCoding);
    TOrganizerList again;
    const AlarmFileLoad reload = LoadAlarmFile(saved, loc, kNow, again);
    const std::vector<Alarm> before = Contents(list), after = Contents(again);
    // After a bad armed line that alarm is saved unarmed, so the alarms behind it, unread
    // the first time, load the second time; nothing that the first load kept is lost.
    QB_FUZZ_CHECK(after.size() >= before.size(), "a save loses no alarm");
    QB_FUZZ_CHECK(std::equal(before.begin(), before.end(), after.begin()),
                  "load, save, load gives what the first load gave");
    if (load.Unread.empty()) {
        QB_FUZZ_CHECK(after.size() == before.size(), "nothing new appears from a file read whole");
        QB_FUZZ_CHECK(reload.Error.empty(), "what was saved loads without error");
    }
    if (load.Error.empty() || !IsConversionError(load.Error, L"' is not a valid boolean value")) {
        // The file's coding may have changed, and the unread bytes with it: their text did not.
        QB_FUZZ_CHECK(reload.Error == load.Error && DecodeText(reload.Unread, reload.UnreadCoding) ==
                                                        DecodeText(load.Unread, load.UnreadCoding),
                      "the same damage is found again");
        QB_FUZZ_CHECK(SaveAlarmFile(again, loc, reload.Unread, reload.UnreadCoding) == saved,
                      "a saved file is written back byte for byte");
    }
    return 0;
}
