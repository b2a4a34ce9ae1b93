#include "app/bins/ActiveBinPreset.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/grid/MediaGridView.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

QHash<QString, BinAssignmentBadge> MediaGridView::makeBinAssignmentBadges() const
{
    // Only assignments that wait for review show on cells: those of the
    // active preset while it runs its transfers later.
    const QHash<kestrum::CullableRef, PendingBinAssignment>& pending = tab_->pendingBinAssignments();
    if (pending.isEmpty())
        return {};
    const std::optional<ActiveBinPreset> active = ActiveBinPreset::load(state_.persistenceStore());
    if (!active || active->configuration.transferTiming != BinTransferTiming::reviewAndRunLater)
        return {};
    const BinPresetConfiguration& configuration = active->configuration;
    QHash<QString, BinAssignmentBadge> badges;
    for (const MediaGridItemPresentation& presentation : tab_->browserStore().snapshot()->presentations()) {
        const auto assignment = pending.constFind(presentation.snapshot.cullable.ref);
        if (assignment == pending.cend() || assignment->presetID != active->record.id)
            continue;
        for (size_t index = 0; index < configuration.bins.size(); ++index) {
            if (configuration.bins[index].id == assignment->binID) {
                badges.insert(presentation.id, BinAssignmentBadge{qint64(index + 1), configuration.bins[index].name});
                break;
            }
        }
    }
    return badges;
}

} // namespace vantrel
