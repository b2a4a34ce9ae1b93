#include "app/tabs/TabContext.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"

#include <QTimer>

#include <chrono>

namespace vantrel {

namespace {

// How long finished culling writes settle before one reconciliation takes
// them all.
constexpr std::chrono::milliseconds cullingReconciliationDelay{100};

} // namespace

struct TabContext::CullingReconciliationResult {
    std::vector<kestrum::SessionCullable> items;
    std::unordered_set<kestrum::CullableRef> takenRefs;
    bool requiresProjection = false;
    std::optional<BrowserProjectionResolution> resolution;
    kestrum::MediaStatistics statistics;
};

bool TabContext::keepChangedCullablesVisibleSetting() const
{
    return preferences_ && preferences_->boolValue(QStringLiteral("filters.keepChangedCullablesVisible"), false);
}

void TabContext::scheduleCullingReconciliation(const std::shared_ptr<kestrum::MediaSession>& session)
{
    if (cullingReconciliationTask_)
        return;
    const quint64 generation = cullingReconciliationGeneration_;
    const TabTaskHandle task = TabTask::make();
    setCullingReconciliationTask(task);
    QTimer::singleShot(cullingReconciliationDelay, Qt::PreciseTimer, this, [this, task, generation, session] {
        if (!task->isCancelled())
            runCullingReconciliation(task, generation, session);
    });
}

bool TabContext::endStaleCullingReconciliation(const TabTaskHandle& task, quint64 generation,
                                               const std::shared_ptr<kestrum::MediaSession>& session)
{
    if (generation == cullingReconciliationGeneration_ && session && mediaSession_ == session)
        return false;
    // A run of a replaced session still holding the task field would keep
    // every later write of the new session from being reconciled.
    if (cullingReconciliationTask_ == task)
        setCullingReconciliationTask(nullptr);
    return true;
}

void TabContext::runCullingReconciliation(const TabTaskHandle& task, quint64 generation,
                                          const std::shared_ptr<kestrum::MediaSession>& session)
{
    if (endStaleCullingReconciliation(task, generation, session))
        return;

    const std::vector<kestrum::CullableRef> refs(completedCullingWriteRefs_.begin(), completedCullingWriteRefs_.end());
    completedCullingWriteRefs_.clear();
    emit completedCullingWriteRefsChanged();
    const bool requiresProjection = completedCullingWritesRequireProjection_;
    setCompletedCullingWritesRequireProjection(false);

    const std::unordered_set<kestrum::CullableRef> takenRefs(refs.begin(), refs.end());
    runInBackground(
        this, task->stopToken(), [session, refs](std::stop_token) { return session->cullables(refs); },
        [this, task, generation, session, requiresProjection, takenRefs](std::vector<kestrum::SessionCullable> items) {
            auto loadStatistics = [this, task, generation, session, requiresProjection, takenRefs,
                                   items](std::optional<BrowserProjectionResolution> resolution) {
                runInBackground(
                    this, task->stopToken(),
                    [session, request = scopedStatisticsRequest()](std::stop_token) { return request(*session); },
                    [this, task, generation, session, requiresProjection, takenRefs, items,
                     resolution](kestrum::MediaStatistics statistics) {
                        finishCullingReconciliation(
                            task, generation, session,
                            CullingReconciliationResult{items, takenRefs, requiresProjection, resolution, statistics});
                    });
            };
            if (requiresProjection && !keepChangedCullablesVisibleSetting())
                resolveQueryProjection(session, std::move(loadStatistics), task);
            else
                loadStatistics(std::nullopt);
        });
}

void TabContext::finishCullingReconciliation(const TabTaskHandle& task, quint64 generation,
                                             const std::shared_ptr<kestrum::MediaSession>& session,
                                             const CullingReconciliationResult& result)
{
    if (endStaleCullingReconciliation(task, generation, session))
        return;
    if (!result.requiresProjection || keepChangedCullablesVisibleSetting()) {
        refreshChangedItems(result.items, {});
    } else if (!result.resolution) {
        setCullingReconciliationTask(nullptr);
        if (!completedCullingWriteRefs_.isEmpty())
            scheduleCullingReconciliation(session);
        return;
    } else if (validateProjectionResolution(*result.resolution)) {
        applyReconciledSnapshots(result.resolution->value.items,
                                 result.resolution->value.missingDetailsForAccurateEvaluation, result.items,
                                 result.takenRefs);
    }
    setStatistics(result.statistics);
    setCullingReconciliationTask(nullptr);
    if (!completedCullingWriteRefs_.isEmpty())
        scheduleCullingReconciliation(session);
}

void TabContext::resetCullingReconciliation()
{
    setCullingReconciliationGeneration(cullingReconciliationGeneration_ + 1);
    if (cullingReconciliationTask_) {
        cullingReconciliationTask_->cancel();
        setCullingReconciliationTask(nullptr);
    }
    completedCullingWriteRefs_.clear();
    emit completedCullingWriteRefsChanged();
    setCompletedCullingWritesRequireProjection(false);
}

} // namespace vantrel
