// The panel's tabs and buttons: the model, its view, and the one way to change them. Every
// change goes through Change: the model is edited, the windows follow in one Sync, and the
// main window learns what kind of change it was (to save it, to end what can be undone).
#pragma once
#include <functional>

#include "MyList.h"
#include "panel_model.h"

namespace qb {

enum class PanelChange {
    Edit,     // a tab or button added, edited, renamed or deleted: saved soon
    Move,     // a button moved by dragging (or its move undone): saved soon
    Restore,  // a deletion put back: saved soon, and no new deletion to forget
    Show,     // only another tab shown: nothing stored changes
};

class PanelContent {
public:
    explicit PanelContent(PanelHost host);
    PanelContent(const PanelContent&) = delete;
    PanelContent& operator=(const PanelContent&) = delete;

    const PanelModel& Model() const { return model_; }
    PanelView& View() { return view_; }
    const PanelView& View() const { return view_; }

    void Change(PanelChange kind, const std::function<void(PanelModel&)>& edit);
    void SelectTab(int index) {
        Change(PanelChange::Show, [&](PanelModel& m) { m.SelectTab(index); });
    }
    // Every tab and button from the settings file (each button as AddItem makes it).
    void Load(const std::vector<TabData>& tabs);
    // Called after each change with its kind.
    std::function<void(PanelChange)> Changed;

private:
    PanelModel model_;
    PanelView view_;
};

}  // namespace qb
