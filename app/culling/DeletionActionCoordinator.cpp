#include "app/culling/DeletionActionCoordinator.h"
#include "Kestrum/core/ErrorChain.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/AlertPresenter.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/TabContext.h"

#include <QCoreApplication>
#include <QSet>

#include <unordered_set>

namespace vantrel {

namespace {

QString deletionText(const char* text)
{
    return QCoreApplication::translate("DeletionActionCoordinator", text);
}

// "1 file", "6 files": the count with its noun inflected for it.
QString inflectedCount(qsizetype count, const char* singular, const char* plural)
{
    return QCoreApplication::translate("DeletionActionCoordinator", count == 1 ? singular : plural).arg(count);
}

QString deletionTitle(const kestrum::MediaAssetSelection& selection, bool usesTrash, kestrum::MediaEndpointKind kind)
{
    if (selection.kind() == kestrum::MediaAssetSelection::Kind::kind) {
        if (selection.assetKind() == kestrum::MediaAssetKind::processed)
            return usesTrash ? deletionText("Move Non-RAW to Trash") : deletionText("Delete Non-RAW Permanently");
        if (selection.assetKind() == kestrum::MediaAssetKind::raw)
            return usesTrash ? deletionText("Move RAW to Trash") : deletionText("Delete RAW Permanently");
    }
    if (kind == kestrum::MediaEndpointKind::applePhotos)
        return deletionText("Delete from Photos");
    if (kind == kestrum::MediaEndpointKind::camera)
        return deletionText("Delete from Camera");
    return usesTrash ? deletionText("Move to Trash") : deletionText("Delete Permanently");
}

// The files an item's entry of a separate-representation deletion names.
bool deletionSelectsAsset(const kestrum::MediaAssetSelection& selection, const kestrum::MediaAsset& asset)
{
    if (selection.kind() == kestrum::MediaAssetSelection::Kind::all)
        return asset.kind != kestrum::MediaAssetKind::xmp && asset.kind != kestrum::MediaAssetKind::companion;
    return selection.selects(asset);
}

QString fileListText(const std::vector<kestrum::SessionCullable>& targets)
{
    QStringList lines;
    for (const kestrum::SessionCullable& target : targets) {
        for (const kestrum::MediaAsset& asset : target.cullable.assets) {
            if (asset.displayName) {
                lines << *asset.displayName;
                continue;
            }
            QStringList parts;
            if (target.cullable.baseName)
                parts << *target.cullable.baseName;
            if (asset.fileExtension)
                parts << *asset.fileExtension;
            lines << parts.join(QLatin1Char('.'));
        }
    }
    if (lines.size() <= 5)
        return lines.join(QLatin1Char('\n'));
    return inflectedCount(lines.size(), "%1 file", "%1 files");
}

QString deletionErrorText(std::exception_ptr failure)
{
    return kestrum::errorDescription(failure, deletionText("Unknown error"));
}

struct DeletionRunOutcome {
    std::vector<kestrum::CullableRef> succeeded;
    std::vector<kestrum::MediaEndpointOperationFailure> failed;
    std::optional<QString> restoreFailure;
};

} // namespace

DeletionActionCoordinator::~DeletionActionCoordinator() = default;

QString DeletionActionCoordinator::informativeText(Scope scope, int itemCount, bool isCamera)
{
    switch (scope) {
    case Scope::selectedItems:
        if (itemCount == 1)
            return isCamera ? deletionText("The selected item and its associated files will be permanently deleted.")
                            : deletionText("This action affects the selected item.");
        return isCamera ? deletionText("The selected items and their associated files will be permanently deleted.")
                        : deletionText("This action affects the selected items.");
    case Scope::focusedItem:
        return isCamera ? deletionText("The focused item and its associated files will be permanently deleted.")
                        : deletionText("This action affects the focused item.");
    case Scope::item:
        return isCamera ? deletionText("This item and its associated files will be permanently deleted.")
                        : deletionText("This action affects this item.");
    case Scope::allRejected:
        return isCamera ? deletionText("All rejected items and their associated files will be permanently deleted.")
                        : deletionText("This action affects all rejected items in this tab.");
    }
    return {};
}

std::optional<DeletionActionCoordinator::Request>
DeletionActionCoordinator::makeRequest(const std::vector<kestrum::SessionCullable>& snapshots,
                                       const kestrum::MediaAssetSelection& selection,
                                       const std::shared_ptr<TabContext>& tab, Scope scope)
{
    if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint)
        return std::nullopt;
    const auto& endpoint = *tab->sourceContext()->endpoint;
    const kestrum::MediaEndpointCapabilities capabilities = endpoint.capabilities();
    const kestrum::MediaEndpointKind kind = endpoint.kind();
    const bool usesTrash = capabilities.contains(kestrum::MediaEndpointCapabilities::trash);
    if (!usesTrash && !capabilities.contains(kestrum::MediaEndpointCapabilities::permanentlyDelete))
        return std::nullopt;

    // With RAW and non-RAW shown apart, a command on the selection acts on
    // the files of the selected cells only; all rejected items keep theirs.
    const bool separate = tab->showsSeparateRepresentations();
    const std::vector<kestrum::SessionCullable> candidates =
        separate && scope != Scope::allRejected ? tab->selectedPresentations(snapshots) : snapshots;

    std::vector<kestrum::SessionCullable> targets;
    std::unordered_set<kestrum::CullableRef> seen;
    for (const kestrum::SessionCullable& snapshot : candidates) {
        if (snapshot.cullable.isUserImmutable() || !seen.insert(snapshot.cullable.ref).second)
            continue;
        targets.push_back(snapshot);
    }

    Request request;
    if (separate) {
        if (kind != kestrum::MediaEndpointKind::filesystem)
            return std::nullopt;
        std::vector<kestrum::SessionCullable> narrowed;
        for (const kestrum::SessionCullable& target : targets) {
            QSet<QString> extensions;
            for (const kestrum::MediaAsset& asset : target.cullable.assets) {
                if (deletionSelectsAsset(selection, asset) && asset.fileExtension)
                    extensions.insert(asset.fileExtension->toLower());
            }
            if (extensions.isEmpty())
                continue;
            kestrum::SessionCullable kept = target;
            std::vector<kestrum::MediaAsset> assets;
            for (const kestrum::MediaAsset& asset : target.cullable.assets) {
                if (asset.fileExtension && extensions.contains(asset.fileExtension->toLower()))
                    assets.push_back(asset);
            }
            kept.cullable.assets = std::move(assets);
            request.selectionsByRef.insert(target.cullable.ref,
                                           kestrum::MediaAssetSelection::fileExtensions(extensions));
            narrowed.push_back(std::move(kept));
        }
        if (request.selectionsByRef.isEmpty())
            return std::nullopt;
        targets = std::move(narrowed);
    } else if (selection.kind() != kestrum::MediaAssetSelection::Kind::all) {
        // An item without a file the selection names has nothing to delete.
        std::erase_if(targets, [&selection](const kestrum::SessionCullable& target) {
            return selection.selectedAssets(target.cullable.assets).empty();
        });
    }
    if (targets.empty())
        return std::nullopt;

    request.selection = selection;
    request.usesTrash = usesTrash;
    request.title = deletionTitle(selection, usesTrash, kind);
    request.informativeText =
        separate ? fileListText(targets)
                 : informativeText(scope, int(targets.size()), kind == kestrum::MediaEndpointKind::camera);
    request.snapshots = std::move(targets);
    return request;
}

void DeletionActionCoordinator::confirm(const Request& request, AlertPresenter& presenter,
                                        std::function<void(bool confirmed)> answer)
{
    AlertRequest alert;
    alert.message = request.title;
    alert.informativeText = request.informativeText;
    alert.buttons = QStringList{request.title, deletionText("Cancel")};
    alert.style = AlertRequest::Style::warning;
    presenter.present(alert, [answer = std::move(answer)](int button) { answer(button == 0); });
}

DeletionActionCoordinator::Request
DeletionActionCoordinator::makePermanentDeletionRequest(const std::vector<kestrum::SessionCullable>& snapshots,
                                                        const kestrum::MediaAssetSelection& selection)
{
    Request request;
    request.snapshots = snapshots;
    request.selection = selection;
    request.usesTrash = false;
    if (selection.kind() == kestrum::MediaAssetSelection::Kind::kind &&
        selection.assetKind() == kestrum::MediaAssetKind::raw)
        request.title = deletionText("Delete RAW Permanently");
    else if (selection.kind() == kestrum::MediaAssetSelection::Kind::kind &&
             selection.assetKind() == kestrum::MediaAssetKind::processed)
        request.title = deletionText("Delete Non-RAW Permanently");
    else
        request.title = deletionText("Delete Permanently");
    request.informativeText = deletionText("Permanent deletion cannot be undone.");
    return request;
}

void DeletionActionCoordinator::presentFailureAlert(const std::vector<kestrum::MediaEndpointOperationFailure>& failures,
                                                    bool usesTrash, bool offersPermanentDeletion,
                                                    AlertPresenter& presenter,
                                                    std::function<void(bool deletePermanently)> answer)
{
    const qsizetype count = qsizetype(failures.size());
    QStringList lines;
    lines << (usesTrash ? inflectedCount(count, "%1 item could not be moved to Trash.",
                                         "%1 items could not be moved to Trash.")
                        : inflectedCount(count, "%1 item could not be deleted.", "%1 items could not be deleted."));
    if (!failures.empty())
        lines << failures.front().reason.message();
    if (offersPermanentDeletion)
        lines << deletionText("Permanent deletion cannot be undone.");
    AlertRequest alert;
    alert.message = usesTrash ? deletionText("Trash Failed") : deletionText("Delete Failed");
    alert.informativeText = lines.join(QStringLiteral("\n\n"));
    alert.buttons = offersPermanentDeletion ? QStringList{deletionText("Delete Permanently"), deletionText("Cancel")}
                                            : QStringList{deletionText("OK")};
    alert.style = AlertRequest::Style::warning;
    presenter.present(alert, [answer = std::move(answer), offersPermanentDeletion](int button) {
        answer(offersPermanentDeletion && button == 0);
    });
}

void DeletionActionCoordinator::performDeletion(const Request& request, const std::shared_ptr<TabContext>& tab,
                                                const std::vector<kestrum::CullableRef>& refs,
                                                const std::shared_ptr<kestrum::MediaSession>& session, Context context,
                                                std::shared_ptr<AlertPresenter> presenter,
                                                std::function<void()> completion)
{
    if (!tab || !session) {
        if (completion)
            completion();
        return;
    }
    const bool wholeItems =
        request.selection.kind() == kestrum::MediaAssetSelection::Kind::all && request.selectionsByRef.isEmpty();

    // Deletes through the session and, for whole items, puts back those
    // that were not deleted; then reports on the GUI thread.
    auto deleteAndReport = [this, request, tab, refs, session, context, presenter, completion, wholeItems]() {
        runInBackground(
            tab.get(), {},
            [request, refs, session, wholeItems](std::stop_token) {
                DeletionRunOutcome outcome;
                auto gather = [&outcome](const kestrum::MediaEndpointOperationResult& result) {
                    outcome.succeeded.insert(outcome.succeeded.end(), result.succeeded.begin(), result.succeeded.end());
                    outcome.failed.insert(outcome.failed.end(), result.failed.begin(), result.failed.end());
                };
                auto run = [&](const std::vector<kestrum::CullableRef>& runRefs,
                               const kestrum::MediaAssetSelection& selection) {
                    gather(request.usesTrash ? session->trash(runRefs, selection)
                                             : session->permanentlyDelete(runRefs, selection));
                };
                if (request.selectionsByRef.isEmpty()) {
                    run(refs, request.selection);
                } else {
                    for (const kestrum::CullableRef& ref : refs) {
                        const auto entry = request.selectionsByRef.constFind(ref);
                        if (entry != request.selectionsByRef.constEnd())
                            run({ref}, *entry);
                    }
                }
                if (wholeItems) {
                    try {
                        session->restoreOptimisticallyRemoved(
                            request.snapshots, std::unordered_set<kestrum::CullableRef>(outcome.succeeded.begin(),
                                                                                        outcome.succeeded.end()));
                    } catch (...) {
                        outcome.restoreFailure = deletionErrorText(std::current_exception());
                    }
                }
                return outcome;
            },
            [this, request, tab, session, context, presenter, completion](DeletionRunOutcome outcome) {
                if (outcome.restoreFailure && tab->mediaSession() == session)
                    tab->setReadFailureMessage(outcome.restoreFailure);
                if (tab->mediaSession() != session) {
                    if (completion)
                        completion();
                    return;
                }
                if (!outcome.failed.empty()) {
                    QHash<QString, QString> messages;
                    const QString prefix =
                        request.usesTrash ? deletionText("Move to Trash") : deletionText("Delete Permanently");
                    for (const kestrum::MediaEndpointOperationFailure& failure : outcome.failed)
                        messages.insert(failure.ref.rawValue, prefix + QStringLiteral(": ") + failure.reason.message());
                    tab->recordItemOperationFailures(messages);
                }
                auto afterRefresh = [this, request, tab, session, context, presenter, completion,
                                     failed = outcome.failed]() {
                    if (failed.empty() || !presenter) {
                        if (completion)
                            completion();
                        return;
                    }
                    const auto& sourceContext = tab->sourceContext();
                    const bool offers = request.usesTrash && sourceContext && sourceContext->endpoint &&
                                        sourceContext->endpoint->capabilities().contains(
                                            kestrum::MediaEndpointCapabilities::permanentlyDelete);
                    presentFailureAlert(
                        failed, request.usesTrash, offers, *presenter,
                        [this, request, tab, session, context, presenter, failed](bool deletePermanently) {
                            if (!deletePermanently || tab->mediaSession() != session)
                                return;
                            std::unordered_set<kestrum::CullableRef> failedRefs;
                            for (const auto& failure : failed)
                                failedRefs.insert(failure.ref);
                            std::vector<kestrum::SessionCullable> retrySnapshots;
                            std::vector<kestrum::CullableRef> retryRefs;
                            for (const kestrum::SessionCullable& snapshot : request.snapshots) {
                                if (failedRefs.contains(snapshot.cullable.ref)) {
                                    retrySnapshots.push_back(snapshot);
                                    retryRefs.push_back(snapshot.cullable.ref);
                                }
                            }
                            if (retrySnapshots.empty())
                                return;
                            Request retry = makePermanentDeletionRequest(retrySnapshots, request.selection);
                            retry.selectionsByRef = request.selectionsByRef;
                            tab->clearItemOperationFailureMessages(retryRefs);
                            performDeletion(retry, tab, retryRefs, session, context, presenter);
                        });
                    if (completion)
                        completion();
                };
                if (context.refreshTab)
                    context.refreshTab(tab, session, std::move(afterRefresh));
                else
                    afterRefresh();
            },
            [tab, completion](std::exception_ptr) {
                if (completion)
                    completion();
            });
    };

    if (!wholeItems) {
        deleteAndReport();
        return;
    }
    // Whole items leave the tab at once; the endpoint answers afterwards.
    tab->recordGridRemovalOrder(QSet<kestrum::CullableRef>(refs.begin(), refs.end()));
    runInBackground(
        tab.get(), {}, [session, refs](std::stop_token) { session->removeOptimistically(refs); },
        [tab, session, context, deleteAndReport]() {
            auto reconcileAndDelete = [tab, context, deleteAndReport]() {
                if (context.reconcileFullViewScope)
                    context.reconcileFullViewScope(tab);
                deleteAndReport();
            };
            if (context.applyCurrentSessionSnapshot)
                context.applyCurrentSessionSnapshot(session, tab, std::move(reconcileAndDelete));
            else
                reconcileAndDelete();
        },
        [deleteAndReport](std::exception_ptr) { deleteAndReport(); });
}

} // namespace vantrel
