// "qbtrigger.dat" for the main window: the mouse trigger's own file in the data folder,
// read at start and written with the settings file. A panel that never left the default
// trigger writes none; once there is one, it is kept up to date.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "FileIo.h"
#include "mouse_trigger.h"

namespace qb {

class TriggerFile {
public:
    // What the file holds; nothing when there is none, or it could not be read. Damage and
    // an unreadable file are reported over owner.
    std::optional<TriggerOptions> Load(HWND owner);
    // The bytes to write for this trigger; nothing while no file is wanted.
    std::optional<std::string> Bytes(const TriggerOptions& trigger);
    DataFile& File() { return file_; }

private:
    DataFile file_;
    bool wanted_ = false;
};

}  // namespace qb
