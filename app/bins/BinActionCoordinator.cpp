#include "app/bins/BinActionCoordinator.h"

namespace vantrel {

BinActionCoordinator::~BinActionCoordinator() = default;

void BinActionCoordinator::routeImmediateBinTransitions(const std::vector<kestrum::SessionCullable>&,
                                                        const std::vector<kestrum::SessionCullable>&,
                                                        const std::shared_ptr<TabContext>&, const BinActionContext&)
{
    // Routing into bins arrives with the bin actions.
}

} // namespace vantrel
