#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/operations/MediaOperationSourceScope.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"
#include "Kestrum/operations/ScheduledMediaOperationRunResult.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/workflow/WorkflowMediaAssetSelection.h"
#include "app/grid/GridDragPayload.h"
#include "app/transfer/CullableTransferContext.h"
#include "app/transfer/WorkflowPlan.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <unordered_map>
#include <vector>

namespace kestrum {
class MediaEndpoint;
class MediaOperationScheduler;
class MediaOperationSchedulerUpdate;
class MediaSession;
class Preferences;
struct CullableDetails;
} // namespace kestrum

namespace vantrel {

class AlertPresenter;
class SourceSidebarState;

// Copies and moves selected items into other sources, through a scheduler
// of its own. It keeps nothing of the application state: every request
// carries a Context with the tabs, the sidebar, the stores and two
// callbacks into the state. Lives on the GUI thread; engine work runs in
// the background and its results come back to the GUI thread.
class CullableTransferCoordinator : public QObject {
    Q_OBJECT

public:
    using AssetSelections = QHash<kestrum::CullableRef, kestrum::WorkflowMediaAssetSelection>;
    using Done = std::function<void()>;

    using Context = CullableTransferContext;

    // The items of a request: the tab they come from, the items in order
    // and, for single files of RAW+JPEG pairs, which files of each.
    struct TransferItems {
        std::shared_ptr<TabContext> tab;
        std::vector<kestrum::SessionCullable> items;
        std::optional<AssetSelections> assetSelections;
    };

    // Everything a run is built over besides its plan.
    struct RunInputs {
        std::shared_ptr<kestrum::MediaEndpoint> sourceEndpoint;
        std::vector<kestrum::Cullable> cullables;
        std::shared_ptr<kestrum::MediaEndpoint> destinationEndpoint;
        // Chooses the materialiser that makes the source files local.
        kestrum::MediaEndpointKind sourceKind = kestrum::MediaEndpointKind::filesystem;
        kestrum::MediaOperationSourceScope sourceScope;
        std::unordered_map<kestrum::CullableRef, kestrum::CullableDetails> detailsByRef;
    };

    // Destination files that already exist or are planned twice, and the
    // number of distinct folders they lie in.
    struct CollisionCounts {
        qint64 conflictingFileCount = 0;
        qint64 conflictingFolderCount = 0;
        friend bool operator==(const CollisionCounts&, const CollisionCounts&) = default;
    };

    CullableTransferCoordinator(std::shared_ptr<kestrum::MediaOperationScheduler> scheduler,
                                std::shared_ptr<AlertPresenter> alertPresenter = nullptr,
                                std::shared_ptr<kestrum::Preferences> preferences = nullptr);
    ~CullableTransferCoordinator() override;

    const std::shared_ptr<kestrum::MediaOperationScheduler>& scheduler() const { return scheduler_; }

    // Copies (`move` false) or moves the items of `tab` into the folder of
    // `destinationEndpoint`. Reports into the context's sidebar (busy flag,
    // progress, error line), the tab and its session; `done` runs on the
    // GUI thread when the transfer has ended, whichever way.
    void transferItems(const std::shared_ptr<TabContext>& tab, const std::vector<kestrum::SessionCullable>& items,
                       const std::optional<AssetSelections>& assetSelections, bool move,
                       const std::shared_ptr<kestrum::MediaEndpoint>& destinationEndpoint,
                       const kestrum::MediaEndpointDestinationRef& destination, const Context& context, Done done = {});

    // The source tab and items a drop (or, without payloads, the selected
    // tab's selection) stands for; none when nothing can be resolved.
    virtual std::optional<TransferItems> resolveTransferItems(const std::vector<GridDragPayload>& payloads,
                                                              const Context& context) const;

    // A file URL of the destination text: a file URL as it is, an absolute
    // path as a file URL, else none.
    static std::optional<QUrl> destinationFolderURL(const QString& destinationText);
    // For a folder destination: whether some file of some item lies
    // directly in that folder (both compared with symbolic links resolved).
    static bool itemHasFileInFolder(const kestrum::SessionCullable& item, const QString& destinationText);
    virtual bool hasItemInDestinationFolder(const QString& destinationText, WorkflowDestinationKind kind,
                                            const std::vector<kestrum::SessionCullable>& items) const;

    // Builds the run of a plan over the inputs, one operation per item.
    // Blocking; throws the planning error.
    virtual kestrum::ScheduledMediaOperationRun makeScheduledRun(const QUuid& runID, const WorkflowPlan& plan,
                                                                 const RunInputs& inputs) const;
    // Counts the destination files of a folder run that already exist or
    // are planned twice. Blocking (runs in the background); throws.
    virtual CollisionCounts runCollisionPreflight(const kestrum::ScheduledMediaOperationRun& run,
                                                  const std::shared_ptr<kestrum::MediaEndpoint>& destinationEndpoint,
                                                  WorkflowDestinationKind kind,
                                                  const std::vector<kestrum::SessionCullable>& items,
                                                  kestrum::WorkflowExtensionCaseOption extensionCase,
                                                  std::stop_token stop) const;
    // Asks what to do with existing names ("Items Already Exist"); `skip`
    // at once without conflicts; none when the user cancels.
    virtual void askCollisionPolicy(const CollisionCounts& counts,
                                    std::function<void(std::optional<kestrum::NameCollisionPolicy>)> answer);
    // Runs the run on the coordinator's scheduler. Blocking (background).
    virtual kestrum::ScheduledMediaOperationRunResult
    runScheduled(const kestrum::ScheduledMediaOperationRun& run,
                 const std::function<void(const kestrum::MediaOperationSchedulerUpdate&)>& onUpdate,
                 std::stop_token stop);
    // Shows the run's progress in the sidebar for updates of `runID`.
    static void reportRunProgress(const QUuid& runID, const kestrum::MediaOperationSchedulerUpdate& update,
                                  SourceSidebarState& sidebar);

    // The extension case of new names, from "rename.extensionCase".
    kestrum::WorkflowExtensionCaseOption extensionCaseFromPreferences() const;

private:
    class Transfer;

    std::shared_ptr<kestrum::MediaOperationScheduler> scheduler_;
    std::shared_ptr<AlertPresenter> alertPresenter_;
    std::shared_ptr<kestrum::Preferences> preferences_;
    std::stop_source stop_;
};

} // namespace vantrel
