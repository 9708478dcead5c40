// "qbsettings.dat" and "qbtrigger.dat" from any bytes: either the values or a conversion
// error, and a save of what was read loads back to the same values (a damaged file loses
// nothing more at exit).
#include "fuzz_check.h"
#include "settings_file.h"

using namespace qb;
using qb::fuzz::IsConversionError;

namespace {

constexpr int kHeadFields = 10;  // Top to KeepOnTop

bool IsLoadError(const std::wstring& e) {
    return e == L"Invalid numeric input" || IsConversionError(e, L"' is not a valid integer value") ||
           IsConversionError(e, L"' is not a valid boolean value");
}

bool NoLineEnds(const std::wstring& s) { return s.find_first_of(L"\r\n") == std::wstring::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const LoadResult first = ParseSettings(qb::fuzz::Bytes(data, size));
    QB_FUZZ_CHECK(first.Failed == !first.Error.empty(), "a failed load says why, a good one says nothing");
    QB_FUZZ_CHECK(!first.Failed || IsLoadError(first.Error), "the error is one of the conversion errors");
    QB_FUZZ_CHECK(first.FieldsRead >= 0 && first.FieldsRead <= kHeadFields, "fields read in range");
    QB_FUZZ_CHECK(first.Failed || first.FieldsRead == kHeadFields, "a good load read every field");
    for (const std::wstring& p : first.Data.Opt.ExcludedPrograms)
        QB_FUZZ_CHECK(!p.empty() && p.front() != L'\x04' && NoLineEnds(p), "excluded programs are whole lines");

    const std::string saved = SerializeSettings(first.Data);
    const LoadResult second = ParseSettings(saved);
    QB_FUZZ_CHECK(!second.Failed, "what was saved loads without error");
    QB_FUZZ_CHECK(second.Data == first.Data, "load, save, load gives what the first load gave");
    QB_FUZZ_CHECK(SerializeSettings(second.Data) == saved, "a saved file is written back byte for byte");
    QB_FUZZ_CHECK(!second.OldTrigger, "a saved file has no trigger section: the trigger has its own file");

    // The same bytes as the trigger's own file: a trigger or the reader's error, and back.
    const TriggerLoadResult trigger = ParseTrigger(qb::fuzz::Bytes(data, size));
    QB_FUZZ_CHECK(trigger.Failed == !trigger.Error.empty(), "a failed trigger load says why");
    QB_FUZZ_CHECK(!trigger.Failed || IsLoadError(trigger.Error), "the trigger's error is a conversion error");
    const TriggerLoadResult back = ParseTrigger(SerializeTrigger(trigger.Trigger));
    QB_FUZZ_CHECK(!back.Failed && back.Trigger == trigger.Trigger, "a saved trigger loads back the same");
    return 0;
}
