// Sizes for a display's DPI: every size of the windows is given for 96 DPI (100 %) and
// scaled from there, so that at 96 DPI nothing moves by a pixel.
#pragma once

namespace qb {

constexpr int kBaseDpi = 96;

// px at 96 DPI, scaled to dpi and rounded to the nearest pixel (halves away from zero).
// A dpi below 1 (no answer from the system) counts as 96.
int Scale(int px, int dpi);

// Font height in pixels for a size in points: negative, as CreateFont takes a character
// height (not a cell height).
int FontHeight(int points, int dpi);

// The side of a button's icon: 32 at 100 %, 48 at 150 %, 64 at 200 %.
int IconSizeFor(int dpi);

}  // namespace qb
