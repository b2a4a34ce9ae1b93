#include "app/state/AppState.h"

#include "app/tabs/TabContext.h"

#include <QPointer>

namespace vantrel {

void AppState::reloadTab(const std::shared_ptr<TabContext>& tab, std::function<void()> completion)
{
    QPointer<AppState> weakState(this);
    // A reload drops the tab's pending bin assignments: it asks first, and
    // a declined question leaves the tab and its assignments as they are.
    confirmDiscardingPendingBinAssignments(
        Tabs{tab}, tr("Discard and Reload"),
        [weakState, tab, completion = std::move(completion)](bool confirmed) mutable {
            if (!confirmed || !weakState) {
                if (completion)
                    completion();
                return;
            }
            weakState->reloadTabSource(tab, std::move(completion));
        });
}

void AppState::reloadTabSource(const std::shared_ptr<TabContext>& tab, std::function<void()> completion)
{
    sourceSessionCoordinator_->reloadSource(tab, makeSessionContext(), std::move(completion));
}

} // namespace vantrel
