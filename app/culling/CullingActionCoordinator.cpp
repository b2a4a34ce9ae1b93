#include "app/culling/CullingActionCoordinator.h"

#include "app/tabs/TabContext.h"

namespace vantrel {

CullingActionCoordinator::~CullingActionCoordinator() = default;

void CullingActionCoordinator::performCullingCommand(const CullingActionCommand&, CommandContext context)
{
    if (!context.tab || !context.tab->sourceContext() || !context.tab->mediaSession() || context.snapshots.empty())
        return;
    // Writing the command through the session arrives with the culling actions.
}

} // namespace vantrel
