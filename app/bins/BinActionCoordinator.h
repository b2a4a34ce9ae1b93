#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/bins/BinActionContext.h"
#include "app/bins/PendingBinRoute.h"

#include <memory>
#include <vector>

namespace vantrel {

class TabContext;

// Bin assignment and routing commands. Every operation reads the active
// bin preset from the context's store; without a store, an active preset or
// (where the bins are needed) a readable configuration it does nothing.
class BinActionCoordinator {
public:
    virtual ~BinActionCoordinator();

    // Puts the targets into the active preset's bin at `binIndex`
    // (zero-based): a preset that runs its transfers later records a
    // pending assignment for each target, replacing any earlier one; a
    // preset that transfers at once starts the transfer of the targets into
    // the bin. Needs bins on, a bin at the index and at least one target;
    // true when something was recorded or started.
    virtual bool assignToBin(const std::vector<kestrum::SessionCullable>& targets,
                             const std::shared_ptr<TabContext>& tab, int binIndex, const BinActionContext& context);
    // Whether some target has a pending assignment of the active preset.
    bool hasBinAssignment(const std::vector<kestrum::SessionCullable>& targets, const std::shared_ptr<TabContext>& tab,
                          const BinActionContext& context) const;
    // Removes the targets' pending assignments of the active preset;
    // assignments made under another preset stay.
    virtual void removeBinAssignment(const std::vector<kestrum::SessionCullable>& targets,
                                     const std::shared_ptr<TabContext>& tab, const BinActionContext& context);

    // When bins are on and the active preset transfers at once, routes the
    // items whose routing state changed with the write into their bins.
    virtual void routeImmediateBinTransitions(const std::vector<kestrum::SessionCullable>& before,
                                              const std::vector<kestrum::SessionCullable>& after,
                                              const std::shared_ptr<TabContext>& tab, const BinActionContext& context);

    // Transfers each route's items into its bin, one route after another.
    virtual void startRouting(const std::vector<PendingBinRoute>& routes, const BinActionContext& context);
};

} // namespace vantrel
