#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/state/BinDefinition.h"
#include "app/state/BinPresetConfiguration.h"

#include <QSet>

#include <memory>
#include <vector>

namespace vantrel {

class TabContext;

// The items of one routing pass that go into one bin, with the preset's
// configuration as it was when the route was made. `pendingAssignmentRefs`
// are the items that came from a pending assignment to this very bin.
struct PendingBinRoute {
    BinDefinition bin;
    BinPresetConfiguration configuration;
    std::vector<kestrum::SessionCullable> snapshots;
    QSet<kestrum::CullableRef> pendingAssignmentRefs;
    std::shared_ptr<TabContext> tab;
};

} // namespace vantrel
