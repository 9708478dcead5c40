// The form layer's names for the base's handle owners (win/Owned.h), for code that
// spells them ui::; new code uses the base's own names.
#pragma once
#include "Owned.h"

namespace qb::ui {

using qb::NullIfInvalid;
using qb::Owned;
using qb::PaintScope;
using qb::SelectedObject;
using qb::UniqueBitmap;
using qb::UniqueBrush;
using qb::UniqueDC;
using qb::UniqueFont;
using qb::UniqueHandle;
using qb::UniqueIcon;
using qb::UniqueKey;
using qb::UniqueMenu;
using qb::UniqueModule;
using qb::UniquePen;
using qb::UniqueView;
using qb::UniqueWindow;

}  // namespace qb::ui
