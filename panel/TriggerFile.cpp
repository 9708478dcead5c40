/*
 * Decides whether the trigger gets a file of its own. Load and Bytes share wanted_, which is set
 * by a file found at start or by a trigger that differs from the default, and nothing here clears
 * it.
 */
#include "TriggerFile.h"

#include "DataFolder.h"
#include "Dialogs.h"
#include "settings_file.h"

namespace qb {

std::optional<TriggerOptions> TriggerFile::Load(HWND owner) {
    file_ = DataFile(DataDir() + kTriggerFileName);
    std::string bytes;
    switch (file_.Load(bytes)) {
    case DataFile::ReadResult::Missing:
        return std::nullopt;
    case DataFile::ReadResult::Unreadable:
        wanted_ = true;  // the saves go beside it, as the settings file's do
        ui::ShowError(owner, file_.Problem());
        return std::nullopt;
    case DataFile::ReadResult::Read:
        break;
    }
    wanted_ = true;
    const TriggerLoadResult r = ParseTrigger(bytes);
    if (r.Failed) ui::ShowError(owner, r.Error + file_.KeepDamaged());
    return r.Trigger;
}

std::optional<std::string> TriggerFile::Bytes(const TriggerOptions& trigger) {
    // Going back to the default trigger later still gives bytes, so the file does not keep the
    // former one.
    wanted_ = wanted_ || trigger != TriggerOptions{};
    if (!wanted_) return std::nullopt;
    return SerializeTrigger(trigger);
}

}  // namespace qb
