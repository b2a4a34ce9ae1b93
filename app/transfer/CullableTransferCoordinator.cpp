#include "app/transfer/CullableTransferCoordinator.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "Kestrum/operations/MediaOperationSchedulerUpdate.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "app/browser/BrowserStore.h"
#include "app/common/AlertPresenter.h"
#include "app/rename/ExtensionCasePreference.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/tabs/TabContext.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace vantrel {

namespace {

// Thrown by the run builder until the engine builds transfer runs itself.
class TransferRunUnavailableError final : public kestrum::Error {
public:
    QString message() const override
    {
        return CullableTransferCoordinator::tr("Copying and moving items into folders is not available yet.");
    }
};

QString canonicalFolderPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// The file name a delivery gives `fileName` of an item named `baseName`:
// everything after the base name in the chosen letter case.
QString transferredFileName(const QString& fileName, const std::optional<QString>& baseName,
                            kestrum::WorkflowExtensionCaseOption extensionCase)
{
    qsizetype split = -1;
    if (baseName && !baseName->isEmpty() && fileName.startsWith(*baseName))
        split = baseName->size();
    else
        split = fileName.indexOf(u'.');
    if (split < 0)
        return fileName;
    const QString head = fileName.left(split);
    const QString tail = fileName.mid(split);
    switch (extensionCase) {
    case kestrum::WorkflowExtensionCaseOption::lowercase:
        return head + tail.toLower();
    case kestrum::WorkflowExtensionCaseOption::uppercase:
        return head + tail.toUpper();
    case kestrum::WorkflowExtensionCaseOption::preserve:
        break;
    }
    return fileName;
}

} // namespace

CullableTransferCoordinator::CullableTransferCoordinator(std::shared_ptr<kestrum::MediaOperationScheduler> scheduler,
                                                         std::shared_ptr<AlertPresenter> alertPresenter,
                                                         std::shared_ptr<kestrum::Preferences> preferences)
    : scheduler_(std::move(scheduler)), alertPresenter_(std::move(alertPresenter)), preferences_(std::move(preferences))
{
}

CullableTransferCoordinator::~CullableTransferCoordinator()
{
    stop_.request_stop();
}

std::optional<CullableTransferCoordinator::TransferItems>
CullableTransferCoordinator::resolveTransferItems(const std::vector<GridDragPayload>& payloads,
                                                  const Context& context) const
{
    if (payloads.empty()) {
        const auto& tab = context.selectedTab;
        if (!tab || !tab->sourceContext())
            return std::nullopt;
        auto items = tab->browserStore().selectedSnapshotsCache();
        if (items.empty())
            return std::nullopt;
        return TransferItems{tab, std::move(items), std::nullopt};
    }

    const QUuid tabID = payloads.front().sourceTabID;
    if (std::any_of(payloads.begin(), payloads.end(), [&](const auto& p) { return p.sourceTabID != tabID; }))
        return std::nullopt;
    const auto tabIt = std::find_if(context.tabs.begin(), context.tabs.end(),
                                    [&](const auto& tab) { return tab && tab->id() == tabID; });
    if (tabIt == context.tabs.end() || !(*tabIt)->sourceContext())
        return std::nullopt;
    const auto& tab = *tabIt;

    TransferItems resolved{tab, {}, std::nullopt};
    QSet<QString> taken;
    const auto& loaded = tab->browserStore().sourceSnapshots();
    for (const auto& payload : payloads) {
        if (taken.contains(payload.cullableRefRawValue))
            continue;
        const auto item = std::find_if(loaded.begin(), loaded.end(), [&](const kestrum::SessionCullable& candidate) {
            return candidate.cullable.ref.rawValue == payload.cullableRefRawValue;
        });
        if (item == loaded.end())
            continue;
        taken.insert(payload.cullableRefRawValue);
        resolved.items.push_back(*item);
        if (!payload.selectedAssetRefs || payload.selectedAssetRefs->isEmpty())
            continue;
        QSet<QString> extensions;
        for (const auto& asset : item->cullable.assets) {
            if (payload.selectedAssetRefs->contains(asset.ref.rawValue) && asset.fileExtension)
                extensions.insert(asset.fileExtension->toLower());
        }
        if (!resolved.assetSelections)
            resolved.assetSelections.emplace();
        resolved.assetSelections->insert(item->cullable.ref, kestrum::WorkflowMediaAssetSelection(extensions));
    }
    if (resolved.items.empty())
        return std::nullopt;
    return resolved;
}

std::optional<QUrl> CullableTransferCoordinator::destinationFolderURL(const QString& destinationText)
{
    const QUrl url(destinationText);
    if (url.isLocalFile())
        return url;
    if (destinationText.startsWith(u'/'))
        return QUrl::fromLocalFile(destinationText);
    return std::nullopt;
}

bool CullableTransferCoordinator::itemHasFileInFolder(const kestrum::SessionCullable& item,
                                                      const QString& destinationText)
{
    const auto folderURL = destinationFolderURL(destinationText);
    if (!folderURL)
        return false;
    const QString folder = canonicalFolderPath(folderURL->toLocalFile());
    return std::any_of(item.cullable.assets.begin(), item.cullable.assets.end(), [&](const kestrum::MediaAsset& asset) {
        const QUrl fileURL(asset.ref.rawValue);
        if (!fileURL.isLocalFile())
            return false;
        return canonicalFolderPath(QFileInfo(fileURL.toLocalFile()).absolutePath()) == folder;
    });
}

bool CullableTransferCoordinator::hasItemInDestinationFolder(const QString& destinationText,
                                                             WorkflowDestinationKind kind,
                                                             const std::vector<kestrum::SessionCullable>& items) const
{
    if (kind != WorkflowDestinationKind::folder)
        return false;
    return std::any_of(items.begin(), items.end(),
                       [&](const auto& item) { return itemHasFileInFolder(item, destinationText); });
}

kestrum::ScheduledMediaOperationRun CullableTransferCoordinator::makeScheduledRun(const QUuid&, const WorkflowPlan&,
                                                                                  const RunInputs&) const
{
    throw TransferRunUnavailableError();
}

CullableTransferCoordinator::CollisionCounts CullableTransferCoordinator::runCollisionPreflight(
    const kestrum::ScheduledMediaOperationRun& run, const std::shared_ptr<kestrum::MediaEndpoint>& destinationEndpoint,
    WorkflowDestinationKind kind, const std::vector<kestrum::SessionCullable>&,
    kestrum::WorkflowExtensionCaseOption extensionCase, std::stop_token stop) const
{
    if (kind != WorkflowDestinationKind::folder)
        return {};
    // A transfer names every file after its source file ("{FileName}") in
    // the destination folder itself, so the planned names are the
    // delivered files' names there.
    QSet<QString> planned;
    QSet<QString> conflicting;
    QSet<QString> conflictingFolders;
    for (const auto& node : run.graph.nodes()) {
        if (stop.stop_requested())
            break;
        const auto& operation = node.operation();
        const kestrum::WorkflowCreateCullableStepContext* create = nullptr;
        const kestrum::WorkflowMaterializeStepContext* materialize = nullptr;
        for (const auto& step : operation.steps()) {
            if (!materialize)
                materialize = step.context().as<kestrum::WorkflowMaterializeStepContext>();
            if (!create)
                create = step.context().as<kestrum::WorkflowCreateCullableStepContext>();
        }
        if (!create || !create->destination() || !create->destinationEndpoint() ||
            create->destinationEndpoint()->kind() != kestrum::MediaEndpointKind::filesystem ||
            (destinationEndpoint && create->destinationEndpoint()->id() != destinationEndpoint->id()))
            continue;
        const auto folderURL = destinationFolderURL(create->destination()->rawValue);
        if (!folderURL)
            continue;
        const QString folder = QDir::cleanPath(folderURL->toLocalFile());
        const auto& cullable = operation.subject().cullable();
        for (const auto& asset : cullable.assets) {
            if (materialize) {
                if (asset.kind == kestrum::MediaAssetKind::xmp && !materialize->includeXmpSidecars())
                    continue;
                if (materialize->mediaAssetSelection() &&
                    !materialize->mediaAssetSelection()->matches(asset.fileExtension))
                    continue;
            }
            const QString sourceName =
                asset.displayName.value_or(QFileInfo(QUrl(asset.ref.rawValue).toLocalFile()).fileName());
            if (sourceName.isEmpty())
                continue;
            const QString path = folder + u'/' + transferredFileName(sourceName, cullable.baseName, extensionCase);
            if (planned.contains(path) || QFileInfo::exists(path)) {
                conflicting.insert(path);
                conflictingFolders.insert(folder);
            }
            planned.insert(path);
        }
    }
    return {conflicting.size(), conflictingFolders.size()};
}

void CullableTransferCoordinator::askCollisionPolicy(
    const CollisionCounts& counts, std::function<void(std::optional<kestrum::NameCollisionPolicy>)> answer)
{
    if (counts.conflictingFileCount <= 0) {
        answer(kestrum::NameCollisionPolicy::skip);
        return;
    }
    if (!alertPresenter_) {
        answer(std::nullopt);
        return;
    }
    AlertRequest request;
    request.style = AlertRequest::Style::warning;
    request.message = tr("Items Already Exist");
    const QString files = counts.conflictingFileCount == 1
                              ? tr("1 file already exists")
                              : tr("%1 files already exist").arg(counts.conflictingFileCount);
    const QString folders = counts.conflictingFolderCount == 1
                                ? tr("in 1 destination folder.")
                                : tr("in %1 destination folders.").arg(counts.conflictingFolderCount);
    request.informativeText = files + u' ' + folders;
    request.buttons = {tr("Overwrite"), tr("Skip Existing"), tr("Keep Both"), tr("Cancel")};
    alertPresenter_->present(request, [answer = std::move(answer)](int button) {
        switch (button) {
        case 0:
            answer(kestrum::NameCollisionPolicy::overwrite);
            return;
        case 1:
            answer(kestrum::NameCollisionPolicy::skip);
            return;
        case 2:
            answer(kestrum::NameCollisionPolicy::appendNumber);
            return;
        default:
            answer(std::nullopt);
        }
    });
}

kestrum::ScheduledMediaOperationRunResult CullableTransferCoordinator::runScheduled(
    const kestrum::ScheduledMediaOperationRun& run,
    const std::function<void(const kestrum::MediaOperationSchedulerUpdate&)>& onUpdate, std::stop_token stop)
{
    return scheduler_->run(run, onUpdate, stop);
}

void CullableTransferCoordinator::reportRunProgress(const QUuid& runID,
                                                    const kestrum::MediaOperationSchedulerUpdate& update,
                                                    SourceSidebarState& sidebar)
{
    using Kind = kestrum::MediaOperationSchedulerUpdate::Kind;
    if (update.kind() != Kind::runSubmitted && update.kind() != Kind::runUpdated && update.kind() != Kind::runFinished)
        return;
    const auto& snapshot = update.snapshot();
    if (!snapshot || snapshot->id != runID)
        return;
    sidebar.setMediaTransferProgress(RunningActivityProgress{
        snapshot->title, qint64(snapshot->progress.completedUnitCount), qint64(snapshot->progress.totalUnitCount)});
}

kestrum::WorkflowExtensionCaseOption CullableTransferCoordinator::extensionCaseFromPreferences() const
{
    return vantrel::extensionCaseFromPreferences(preferences_.get());
}

} // namespace vantrel
