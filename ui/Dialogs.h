// The form layer's names for the base's message boxes (win/MessageBoxes.h), for code that
// spells them ui::; new code uses the base's own names.
#pragma once
#include "MessageBoxes.h"

namespace qb::ui {

using qb::AskYesNo;
using qb::ShowError;

}  // namespace qb::ui
