#include "app/bins/BinActionCoordinator.h"

#include "app/bins/ActiveBinPreset.h"
#include "app/tabs/TabContext.h"

#include <QCoreApplication>

#include <algorithm>

namespace vantrel {

BinActionCoordinator::~BinActionCoordinator() = default;

bool BinActionCoordinator::assignToBin(const std::vector<kestrum::SessionCullable>& targets,
                                       const std::shared_ptr<TabContext>& tab, int binIndex,
                                       const BinActionContext& context)
{
    if (!tab || !context.binsEnabled || !context.binsEnabled())
        return false;
    std::optional<ActiveBinPreset> active = ActiveBinPreset::load(context.store);
    if (!active)
        return false;
    const std::vector<BinDefinition>& bins = active->configuration.bins;
    if (binIndex < 0 || std::size_t(binIndex) >= bins.size() || targets.empty())
        return false;
    const BinDefinition& bin = bins[std::size_t(binIndex)];
    if (active->configuration.transferTiming == BinTransferTiming::reviewAndRunLater) {
        std::vector<kestrum::CullableRef> refs;
        refs.reserve(targets.size());
        for (const kestrum::SessionCullable& target : targets)
            refs.push_back(target.cullable.ref);
        tab->assignPendingBin(active->record.id, bin.id, refs);
        return true;
    }
    startRouting({PendingBinRoute{bin, active->configuration, targets, {}, tab}}, context);
    return true;
}

bool BinActionCoordinator::hasBinAssignment(const std::vector<kestrum::SessionCullable>& targets,
                                            const std::shared_ptr<TabContext>& tab,
                                            const BinActionContext& context) const
{
    if (!tab || targets.empty())
        return false;
    const std::optional<persistence::BinPresetRecord> preset = ActiveBinPreset::activeRecord(context.store);
    if (!preset)
        return false;
    const auto& pending = tab->pendingBinAssignments();
    for (const kestrum::SessionCullable& target : targets) {
        const auto assignment = pending.constFind(target.cullable.ref);
        if (assignment != pending.cend() && assignment->presetID == preset->id)
            return true;
    }
    return false;
}

void BinActionCoordinator::removeBinAssignment(const std::vector<kestrum::SessionCullable>& targets,
                                               const std::shared_ptr<TabContext>& tab, const BinActionContext& context)
{
    if (!tab)
        return;
    const std::optional<persistence::BinPresetRecord> preset = ActiveBinPreset::activeRecord(context.store);
    if (!preset)
        return;
    const auto& pending = tab->pendingBinAssignments();
    QSet<kestrum::CullableRef> refs;
    for (const kestrum::SessionCullable& target : targets) {
        const auto assignment = pending.constFind(target.cullable.ref);
        if (assignment != pending.cend() && assignment->presetID == preset->id)
            refs.insert(target.cullable.ref);
    }
    tab->clearPendingBinAssignments(refs);
}

void BinActionCoordinator::routeImmediateBinTransitions(const std::vector<kestrum::SessionCullable>&,
                                                        const std::vector<kestrum::SessionCullable>&,
                                                        const std::shared_ptr<TabContext>&, const BinActionContext&)
{
    // Automatic routing after culling arrives with the bin transfers.
}

void BinActionCoordinator::startRouting(const std::vector<PendingBinRoute>& routes, const BinActionContext& context)
{
    // Moving or copying items into a folder needs transfer runs, which the
    // transfer engine cannot build yet: say so instead of carrying nothing
    // out silently.
    const bool hasItems =
        std::ranges::any_of(routes, [](const PendingBinRoute& route) { return !route.snapshots.empty(); });
    if (hasItems && context.reportFailure)
        context.reportFailure(QCoreApplication::translate(
            "vantrel::CullableTransferCoordinator", "Copying and moving items into folders is not available yet."));
}

} // namespace vantrel
