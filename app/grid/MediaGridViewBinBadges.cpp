#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/grid/MediaGridView.h"
#include "app/state/AppState.h"
#include "app/state/BinPresetConfiguration.h"
#include "app/tabs/TabContext.h"
#include "persistence/BinPresetRecord.h"
#include "persistence/VantrelStore.h"
#include "persistence/stores/BinPresetStore.h"

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(gridBinBadgesLog, "com.brenvik.Vantrel.MediaGridView")

} // namespace

QHash<QString, BinAssignmentBadge> MediaGridView::makeBinAssignmentBadges() const
{
    // Only assignments that wait for review show on cells: those of the
    // active preset while it runs its transfers later.
    const QHash<kestrum::CullableRef, PendingBinAssignment>& pending = tab_->pendingBinAssignments();
    const auto& store = state_.persistenceStore();
    if (pending.isEmpty() || !store || !store->binPresets)
        return {};
    const std::optional<persistence::BinPresetRecord> preset = store->binPresets->activePreset();
    if (!preset)
        return {};
    BinPresetConfiguration configuration;
    try {
        configuration = nlohmann::json::parse(preset->configurationData.toStdString()).get<BinPresetConfiguration>();
    } catch (const std::exception& error) {
        qCWarning(gridBinBadgesLog) << "unreadable bin preset configuration:" << error.what();
        return {};
    }
    if (configuration.transferTiming != BinTransferTiming::reviewAndRunLater)
        return {};
    QHash<QString, BinAssignmentBadge> badges;
    for (const MediaGridItemPresentation& presentation : tab_->browserStore().snapshot()->presentations()) {
        const auto assignment = pending.constFind(presentation.snapshot.cullable.ref);
        if (assignment == pending.cend() || assignment->presetID != preset->id)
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
