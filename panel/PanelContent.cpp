/*
 * Edits or loads the model, then syncs the view.
 */
#include "PanelContent.h"

namespace qb {

// model_ must stay declared before view_, which refers to it.
PanelContent::PanelContent(PanelHost host) : view_(model_, std::move(host)) {}

void PanelContent::Change(PanelChange kind, const std::function<void(PanelModel&)>& edit) {
    edit(model_);
    view_.Sync();
    if (Changed) Changed(kind);
}

// Changed is not called, so loading reports no change.
void PanelContent::Load(const std::vector<TabData>& tabs) {
    model_.Load(tabs);
    view_.Sync();
}

}  // namespace qb
