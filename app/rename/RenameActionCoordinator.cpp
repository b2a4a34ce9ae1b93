#include "app/rename/RenameActionCoordinator.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/session/MediaSession.h"
#include "Kestrum/templates/TemplateStringUtilities.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/rename/ExtensionCasePreference.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace vantrel {

namespace {

// Whether an extension already has the letter case the preference asks for.
bool extensionHasWantedCase(const QString& extension, kestrum::WorkflowExtensionCaseOption extensionCase)
{
    switch (extensionCase) {
    case kestrum::WorkflowExtensionCaseOption::preserve:
        return true;
    case kestrum::WorkflowExtensionCaseOption::lowercase:
        return extension == extension.toLower();
    case kestrum::WorkflowExtensionCaseOption::uppercase:
        return extension == extension.toUpper();
    }
    return true;
}

// The raw value of a reference whose last path component becomes `name`;
// none when the raw value does not read as a URL.
std::optional<QString> renamedRawValue(const QString& rawValue, const QString& name)
{
    if (const auto path = kestrum::localPathFromReferenceText(rawValue))
        return kestrum::fileURLText(kestrum::childPath(kestrum::parentPath(*path), name));
    if (!kestrum::urlReferencePath(rawValue))
        return std::nullopt;
    QUrl url(rawValue);
    if (!url.isValid())
        return std::nullopt;
    url.setPath(kestrum::childPath(kestrum::parentPath(url.path()), name));
    return url.toString(QUrl::FullyEncoded);
}

// What the background part of a rename hands back: the session's result
// and its items right after it.
struct RenameSessionOutcome {
    kestrum::MediaEndpointOperationResult result;
    std::vector<kestrum::SessionCullable> items;
};

// One rename run on the GUI thread: each step starts the next once its
// background part is back. The run holds the tab, so every step arrives.
class RenameRun : public std::enable_shared_from_this<RenameRun> {
public:
    RenameRun(std::vector<kestrum::RenameRequest> requests, std::shared_ptr<TabContext> tab,
              std::shared_ptr<kestrum::MediaSession> session, RenameCallbacks callbacks,
              RenameActionCoordinator::RenameDone done)
        : requests_(std::move(requests)), tab_(std::move(tab)), session_(std::move(session)),
          callbacks_(std::move(callbacks)), done_(std::move(done))
    {
    }

    void start()
    {
        tab_->browserStore().beginStructuralTransaction();
        auto self = shared_from_this();
        runInBackground(
            tab_.get(), {},
            [session = session_, requests = requests_](std::stop_token) {
                RenameSessionOutcome outcome;
                outcome.result = session->renameCullables(requests);
                outcome.items = session->cullables();
                return outcome;
            },
            [self](RenameSessionOutcome outcome) { self->sessionRenamed(std::move(outcome)); },
            [self](std::exception_ptr failure) { self->sessionFailed(failure); });
    }

private:
    void sessionRenamed(RenameSessionOutcome outcome)
    {
        result_ = std::move(outcome.result);
        const QHash<kestrum::CullableRef, kestrum::CullableRef> renames =
            RenameActionCoordinator::renamedRefs(requests_, result_.warnings);
        for (const kestrum::CullableRef& ref : result_.succeeded) {
            const auto found = renames.constFind(ref);
            if (found != renames.constEnd())
                renamed_.emplace_back(ref, *found);
        }
        auto self = shared_from_this();
        tab_->resolveQueryProjection(
            session_, [self, items = std::move(outcome.items)](std::optional<BrowserProjectionResolution> resolution) {
                self->install(items, resolution);
            });
    }

    // The session could not run the rename at all: every item failed.
    void sessionFailed(std::exception_ptr failure)
    {
        std::vector<kestrum::CullableRef> refs;
        for (const kestrum::RenameRequest& request : requests_)
            refs.push_back(request.ref);
        result_ = kestrum::MediaEndpointOperationResult::failingAll(
            refs, kestrum::MediaEndpointOperationFailureReason::unknown(kestrum::errorDescription(failure)));
        install(std::nullopt, std::nullopt);
    }

    // Moves the tab's per-item state to the new refs, installs the renamed
    // items and closes the structural transaction.
    void install(const std::optional<std::vector<kestrum::SessionCullable>>& items,
                 const std::optional<BrowserProjectionResolution>& resolution)
    {
        QHash<kestrum::CullableRef, kestrum::CullableRef> renames;
        for (const auto& [oldRef, newRef] : renamed_) {
            if (callbacks_.replaceFullViewRef)
                callbacks_.replaceFullViewRef(oldRef, newRef, tab_);
            tab_->movePendingBinAssignment(oldRef, newRef);
            renames.insert(oldRef, newRef);
        }
        bool applied = false;
        if (items && resolution && tab_->validateProjectionResolution(*resolution)) {
            tab_->applyRenamedItems(*items, resolution->value.items,
                                    resolution->value.missingDetailsForAccurateEvaluation, renames);
            applied = true;
        }
        transactionEnd_ = tab_->endStructuralTransaction(applied);
        if (transactionEnd_.requiresReconciliation && tab_->mediaSession() == session_)
            reconcile();
        else
            loadStatistics();
    }

    // Session updates held back during the rename: the items are projected
    // again from the session as it is now.
    void reconcile()
    {
        auto self = shared_from_this();
        runInBackground(
            tab_.get(), {}, [session = session_](std::stop_token) { return session->cullables(); },
            [self](std::vector<kestrum::SessionCullable> items) {
                self->tab_->resolveQueryProjection(
                    self->session_,
                    [self, items = std::move(items)](std::optional<BrowserProjectionResolution> resolution) mutable {
                        if (resolution && self->tab_->validateProjectionResolution(*resolution))
                            self->tab_->replaceSourceSnapshots(std::move(items), resolution->value.items,
                                                               resolution->value.missingDetailsForAccurateEvaluation,
                                                               std::nullopt);
                        self->loadStatistics();
                    });
            },
            [self](std::exception_ptr failure) {
                showReadFailure(*self->tab_, failure);
                self->loadStatistics();
            });
    }

    void loadStatistics()
    {
        if (tab_->mediaSession() != session_) {
            refreshSourceState();
            return;
        }
        auto self = shared_from_this();
        runInBackground(
            tab_.get(), {},
            [session = session_, request = tab_->scopedStatisticsRequest()](std::stop_token) {
                return request(*session);
            },
            [self](kestrum::MediaStatistics statistics) {
                if (self->tab_->mediaSession() == self->session_)
                    self->tab_->setStatistics(std::move(statistics));
                self->refreshSourceState();
            },
            [self](std::exception_ptr) { self->refreshSourceState(); });
    }

    // After coalesced session updates: the connection and the folder tree
    // are read again and the tab's state is published.
    void refreshSourceState()
    {
        if (!transactionEnd_.hadCoalescedUpdates || tab_->mediaSession() != session_) {
            followUp();
            return;
        }
        tab_->invalidateVisualSimilarity();
        struct SourceState {
            kestrum::MediaEndpointConnectionState connection;
            std::optional<std::vector<kestrum::MediaEndpointContainerNode>> nodes;
            std::exception_ptr nodesFailure;
        };
        auto self = shared_from_this();
        runInBackground(
            tab_.get(), {},
            [session = session_](std::stop_token stop) {
                SourceState state;
                state.connection = session->connectionState(stop);
                try {
                    state.nodes = session->containerNodes(stop);
                } catch (...) {
                    state.nodesFailure = std::current_exception();
                }
                return state;
            },
            [self](SourceState state) {
                self->tab_->setConnectionState(state.connection);
                if (state.nodes)
                    self->tab_->setContainerNodes(std::move(*state.nodes));
                else
                    showReadFailure(*self->tab_, state.nodesFailure);
                if (self->callbacks_.scheduleVellosetPublish)
                    self->callbacks_.scheduleVellosetPublish(self->tab_);
                self->followUp();
            },
            [self](std::exception_ptr failure) {
                showReadFailure(*self->tab_, failure);
                if (self->callbacks_.scheduleVellosetPublish)
                    self->callbacks_.scheduleVellosetPublish(self->tab_);
                self->followUp();
            });
    }

    // The renamed items that are shown become the selection (or the full
    // view follows them); failures are reported once.
    void followUp()
    {
        QSet<QString> shown;
        for (const kestrum::SessionCullable& item : tab_->browserStore().snapshot()->snapshots())
            shown.insert(item.cullable.ref.rawValue);
        std::vector<QString> kept;
        for (const auto& [oldRef, newRef] : renamed_) {
            if (shown.contains(newRef.rawValue))
                kept.push_back(newRef.rawValue);
        }
        const RenameFullViewFollowUp followUp =
            callbacks_.fullViewFollowUp ? callbacks_.fullViewFollowUp(tab_) : RenameFullViewFollowUp::fullViewHidden;
        switch (followUp) {
        case RenameFullViewFollowUp::fullViewHidden:
            if (!kept.empty())
                tab_->selectRawRefs(QSet<QString>(kept.begin(), kept.end()), kept.front());
            break;
        case RenameFullViewFollowUp::fullViewShowsTab:
            if (callbacks_.reconcileFullView)
                callbacks_.reconcileFullView(tab_);
            break;
        case RenameFullViewFollowUp::fullViewShowsOtherTab:
            break;
        }
        if (!result_.failed.empty() && callbacks_.reportError)
            callbacks_.reportError(
                QCoreApplication::translate("RenameActionCoordinator", "Some selected items could not be renamed."));
        if (done_)
            done_(std::move(result_));
    }

    std::vector<kestrum::RenameRequest> requests_;
    std::shared_ptr<TabContext> tab_;
    std::shared_ptr<kestrum::MediaSession> session_;
    RenameCallbacks callbacks_;
    RenameActionCoordinator::RenameDone done_;
    kestrum::MediaEndpointOperationResult result_;
    // The succeeded renames (old ref, new ref) in the order of the result.
    std::vector<std::pair<kestrum::CullableRef, kestrum::CullableRef>> renamed_;
    TabContext::StructuralTransactionEnd transactionEnd_;
};

} // namespace

RenameActionCoordinator::RenameActionCoordinator(std::shared_ptr<kestrum::Preferences> preferences)
    : preferences_(std::move(preferences))
{
}

RenameActionCoordinator::~RenameActionCoordinator() = default;

bool RenameActionCoordinator::canRename(const std::vector<kestrum::SessionCullable>& items,
                                        const std::shared_ptr<TabContext>& tab) const
{
    if (items.empty() || !tab || !tab->sourceContext() || !tab->sourceContext()->endpoint)
        return false;
    return tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::rename);
}

std::optional<kestrum::RenameRequest> RenameActionCoordinator::makeRenameRequest(const kestrum::SessionCullable& item,
                                                                                 const QString& newBaseName) const
{
    const QString trimmed = newBaseName.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString safeName = kestrum::TemplateStringUtilities::sanitizePathComponent(trimmed);
    if (safeName.isEmpty())
        return std::nullopt;
    const kestrum::WorkflowExtensionCaseOption extensionCase = extensionCaseFromPreferences(preferences_.get());
    const bool extensionsRight =
        std::all_of(item.cullable.assets.begin(), item.cullable.assets.end(), [extensionCase](const auto& asset) {
            return !asset.fileExtension || extensionHasWantedCase(*asset.fileExtension, extensionCase);
        });
    if (item.cullable.baseName && safeName == *item.cullable.baseName && extensionsRight)
        return std::nullopt;
    return kestrum::RenameRequest{item.cullable.ref, safeName, kestrum::NameCollisionPolicy::skip, extensionCase};
}

QHash<kestrum::CullableRef, kestrum::CullableRef>
RenameActionCoordinator::renamedRefs(const std::vector<kestrum::RenameRequest>& requests,
                                     const std::vector<kestrum::MediaEndpointOperationWarning>& warnings)
{
    QHash<kestrum::CullableRef, QString> resolvedNames;
    for (const kestrum::MediaEndpointOperationWarning& warning : warnings) {
        const kestrum::CullableRef* ref = warning.subject.cullable();
        if (ref &&
            warning.reason.kind() == kestrum::MediaEndpointOperationWarningReason::Kind::adjustedNameForCollision)
            resolvedNames.insert(*ref, warning.reason.resolvedName());
    }
    QHash<kestrum::CullableRef, kestrum::CullableRef> renames;
    for (const kestrum::RenameRequest& request : requests) {
        const QString name = resolvedNames.value(request.ref, request.newName);
        if (const auto rawValue = renamedRawValue(request.ref.rawValue, name))
            renames.insert(request.ref, kestrum::CullableRef{request.ref.endpointID, *rawValue});
    }
    return renames;
}

void RenameActionCoordinator::rename(const std::vector<kestrum::RenameRequest>& requests,
                                     const std::shared_ptr<TabContext>& tab, RenameCallbacks callbacks, RenameDone done)
{
    const std::shared_ptr<kestrum::MediaSession> session = tab ? tab->mediaSession() : nullptr;
    if (!session || requests.empty()) {
        if (done)
            done(std::nullopt);
        return;
    }
    std::make_shared<RenameRun>(requests, tab, session, std::move(callbacks), std::move(done))->start();
}

} // namespace vantrel
