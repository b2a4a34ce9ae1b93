#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/bins/BinActionContext.h"

#include <memory>
#include <vector>

namespace vantrel {

class TabContext;

// Bin assignment and routing commands.
class BinActionCoordinator {
public:
    virtual ~BinActionCoordinator();

    // When bins are on and the active preset transfers at once, routes the
    // items whose routing state changed with the write into their bins.
    virtual void routeImmediateBinTransitions(const std::vector<kestrum::SessionCullable>& before,
                                              const std::vector<kestrum::SessionCullable>& after,
                                              const std::shared_ptr<TabContext>& tab, const BinActionContext& context);
};

} // namespace vantrel
