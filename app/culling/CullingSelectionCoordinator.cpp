#include "app/culling/CullingSelectionCoordinator.h"

#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

CullingSelectionCoordinator::~CullingSelectionCoordinator() = default;

std::vector<kestrum::SessionCullable> CullingSelectionCoordinator::targets(const Context& context)
{
    if (!context.tab)
        return {};
    if (context.isFullViewPresented) {
        if (!context.fullViewFocusedSnapshot)
            return {};
        return {*context.fullViewFocusedSnapshot};
    }
    return context.tab->browserStore().selectedSnapshotsCache();
}

} // namespace vantrel
