#include "deleted_items.h"

#include <algorithm>

namespace qb {

void SortForRestore(std::vector<DeletedButton>& buttons) {
    std::sort(buttons.begin(), buttons.end(),
              [](const DeletedButton& a, const DeletedButton& b) { return a.Index < b.Index; });
}

}  // namespace qb
