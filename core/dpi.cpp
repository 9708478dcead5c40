#include "dpi.h"

#include <cstdint>

namespace qb {

int Scale(int px, int dpi) {
    if (dpi < 1) dpi = kBaseDpi;
    const int64_t scaled = static_cast<int64_t>(px) * dpi;
    // Rounding half away from zero keeps a negative offset the mirror of a positive one.
    const int64_t half = kBaseDpi / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kBaseDpi : -((-scaled + half) / kBaseDpi));
}

int FontHeight(int points, int dpi) {
    if (dpi < 1) dpi = kBaseDpi;
    // As MulDiv(points, dpi, 72) rounds.
    const int64_t scaled = (static_cast<int64_t>(points) * dpi + 36) / 72;
    return -static_cast<int>(scaled);
}

int IconSizeFor(int dpi) { return Scale(32, dpi); }

}  // namespace qb
