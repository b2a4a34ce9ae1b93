#include "app/culling/ApplePhotosRAWDeletionCoordinator.h"

#include "Kestrum/core/ErrorChain.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/TabContext.h"
#include "persistence/stores/PhotoStateStore.h"

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/core/Logging.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/PersistentCullableKey.h"
#include "Kestrum/overlay/MediaMetadataOverlayStore.h"
#include "Kestrum/session/MediaSession.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace vantrel {

namespace {

KESTRUM_LOGGING_CATEGORY(lcApplePhotosReplacement, "com.brenvik.vantrel", "ApplePhotosReplacement")

QString rawDeletionText(const char* text)
{
    return QCoreApplication::translate("ApplePhotosRAWDeletionCoordinator", text);
}

QString rawDeletionErrorDescription(const std::exception_ptr& failure)
{
    return kestrum::errorDescription(failure, rawDeletionText("Unknown error"));
}

kestrum::PersistentCullableKey applePhotosOverlayKey(const QString& assetIdentifier)
{
    return {kestrum::PersistentMediaSourceID{kestrum::MediaEndpointKind::applePhotos, QStringLiteral("system-library")},
            assetIdentifier};
}

// What the library step of a run hands back to the GUI thread.
struct RAWDeletionReplacementOutcome {
    ApplePhotosBulkReplacementResult result;
};

// What reloading the session after the library change found.
struct RAWDeletionReloadOutcome {
    std::optional<QString> reloadFailure;
    // Texts for the tab's read failure message, in the order they arose.
    QStringList readFailureMessages;
};

bool isRawDeletionLibraryTab(const TabContext& tab)
{
    const auto& source = tab.sourceContext();
    return source && source->endpoint && source->endpoint->kind() == kestrum::MediaEndpointKind::applePhotos;
}

} // namespace

ApplePhotosRAWDeletionCoordinator::Partition
ApplePhotosRAWDeletionCoordinator::partition(const std::vector<kestrum::SessionCullable>& snapshots,
                                             PhotosLibrary& library)
{
    QStringList identifiers;
    for (const kestrum::SessionCullable& snapshot : snapshots)
        identifiers.append(snapshot.cullable.ref.rawValue);
    QHash<QString, PhotosAsset> assets;
    for (const PhotosAsset& asset : library.fetchAssets(identifiers))
        assets.insert(asset.localIdentifier, asset);
    Partition partition;
    for (const kestrum::SessionCullable& snapshot : snapshots) {
        const auto found = assets.constFind(snapshot.cullable.ref.rawValue);
        const auto eligibility = found == assets.constEnd() ? ApplePhotosReplacementEligibility::notStillImage
                                                            : checkReplacementEligibility(*found);
        if (isEligible(eligibility))
            partition.eligible.push_back(snapshot);
        else
            partition.skipped.push_back({snapshot, eligibility});
    }
    return partition;
}

QString ApplePhotosRAWDeletionCoordinator::menuTitle(const std::vector<kestrum::SessionCullable>& snapshots)
{
    QString name = rawDeletionText("RAW");
    if (snapshots.size() == 1) {
        const auto& assets = snapshots.front().cullable.assets;
        const auto raw = std::find_if(assets.begin(), assets.end(), [](const kestrum::MediaAsset& asset) {
            return asset.kind == kestrum::MediaAssetKind::raw;
        });
        if (raw != assets.end() && raw->fileExtension && !raw->fileExtension->isEmpty())
            name = raw->fileExtension->toUpper();
    }
    return rawDeletionText("Delete %1").arg(name);
}

std::vector<kestrum::MediaActivityEntry>
ApplePhotosRAWDeletionCoordinator::activityEntries(const std::vector<kestrum::SessionCullable>& snapshots,
                                                   const ApplePhotosBulkReplacementResult& result,
                                                   const QDateTime& startedAt, const QDateTime& finishedAt)
{
    QHash<QString, const ApplePhotosReplacementResult*> successes;
    for (const ApplePhotosReplacementResult& success : result.successes)
        successes.insert(success.oldAssetIdentifier, &success);
    QHash<QString, const ApplePhotosBulkReplacementResult::Failure*> failures;
    for (const ApplePhotosBulkReplacementResult::Failure& failure : result.failures)
        failures.insert(failure.assetIdentifier, &failure);

    std::vector<kestrum::MediaActivityEntry> entries;
    for (const kestrum::SessionCullable& snapshot : snapshots) {
        const kestrum::Cullable& item = snapshot.cullable;
        kestrum::MediaActivityEntry entry;
        entry.id = QUuid::createUuid();
        entry.cullable = item.ref;
        entry.subject.ref = kestrum::MediaResourceRef{item.ref};
        entry.subject.displayName = item.baseName;
        entry.subject.location = kestrum::MediaLocationSnapshot{
            item.ref.endpointID, kestrum::MediaEndpointKind::applePhotos, QStringLiteral("Apple Photos"), std::nullopt};
        for (const kestrum::MediaAsset& asset : item.assets)
            entry.sourceResources.push_back(kestrum::MediaResourceSnapshot::fromAsset(asset, item.baseName));
        entry.action = kestrum::MediaActivityAction::of(kestrum::MediaActivityAction::Kind::deleteRAWOnly);
        entry.startedAt = startedAt;
        entry.finishedAt = finishedAt;
        if (result.userCancelled) {
            entry.status = kestrum::MediaActivityStatus::cancelled;
            entry.message = rawDeletionText("RAW deletion was cancelled.");
        } else if (const auto* success = successes.value(item.ref.rawValue)) {
            const bool partial = !success->warnings.isEmpty() || !success->skippedSharedAlbumTitles.isEmpty();
            entry.status =
                partial ? kestrum::MediaActivityStatus::partialSuccess : kestrum::MediaActivityStatus::success;
            entry.message = rawDeletionText("Replaced the RAW+Non-RAW pair with a Non-RAW-only item.");
            for (const QString& warning : success->warnings)
                entry.outputs.push_back(kestrum::MediaActivityOutput{warning});
            if (!success->skippedSharedAlbumTitles.isEmpty())
                entry.outputs.push_back(
                    kestrum::MediaActivityOutput{rawDeletionText("Could not restore shared albums: ") +
                                                 success->skippedSharedAlbumTitles.join(QStringLiteral(", "))});
        } else if (const auto* failure = failures.value(item.ref.rawValue)) {
            entry.status = kestrum::MediaActivityStatus::failed;
            entry.message = failure->error.message();
        } else {
            entry.status = kestrum::MediaActivityStatus::skipped;
            entry.message = rawDeletionText("RAW deletion did not produce a result.");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void ApplePhotosRAWDeletionCoordinator::migrateAppState(const QString& oldIdentifier, const QString& newIdentifier,
                                                        kestrum::MediaMetadataOverlayStore* overlayStore,
                                                        const QHash<QString, kestrum::XMPPayload>& persistedPayloads,
                                                        persistence::PhotoStateStore* photoStateStore)
{
    if (overlayStore) {
        std::optional<kestrum::XMPPayload> payload;
        if (auto persisted = persistedPayloads.constFind(oldIdentifier); persisted != persistedPayloads.constEnd())
            payload = *persisted;
        else
            payload = overlayStore->overlay(applePhotosOverlayKey(oldIdentifier));
        overlayStore->setOverlay(payload, applePhotosOverlayKey(newIdentifier));
        overlayStore->setOverlay(std::nullopt, applePhotosOverlayKey(oldIdentifier));
    }
    if (photoStateStore) {
        photoStateStore->copyState(oldIdentifier, newIdentifier);
        photoStateStore->copyCustomOrders(oldIdentifier, newIdentifier);
    }
}

void ApplePhotosRAWDeletionCoordinator::perform(std::vector<kestrum::SessionCullable> snapshots,
                                                std::shared_ptr<TabContext> tab, Context context,
                                                PhotosLibrary::ProgressHandler progress,
                                                std::function<void(ApplePhotosBulkReplacementResult)> done)
{
    const std::shared_ptr<kestrum::MediaSession> session = tab ? tab->mediaSession() : nullptr;
    if (!session || !isRawDeletionLibraryTab(*tab) || snapshots.empty() || !context.photosLibrary) {
        done({});
        return;
    }
    QHash<QString, kestrum::XMPPayload> persistedPayloads;
    for (const kestrum::SessionCullable& snapshot : snapshots) {
        if (snapshot.details && snapshot.details->metadata)
            persistedPayloads.insert(snapshot.cullable.ref.rawValue, snapshot.details->metadata->payload);
    }
    std::vector<ApplePhotosReplacementRequest> requests;
    for (const kestrum::SessionCullable& snapshot : snapshots) {
        const QString& identifier = snapshot.cullable.ref.rawValue;
        std::optional<nlohmann::json> payload;
        if (auto persisted = persistedPayloads.constFind(identifier); persisted != persistedPayloads.constEnd())
            payload = nlohmann::json(*persisted);
        requests.push_back({identifier, payload});
    }
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();

    // The library change, the activity entries and the clean-up of the
    // originals' photo state, off the GUI thread.
    auto replace = [snapshots, requests, context, progress, persistedPayloads,
                    startedAt](std::stop_token) -> RAWDeletionReplacementOutcome {
        auto migrate = [&context, &persistedPayloads](const QString& oldIdentifier, const QString& newIdentifier) {
            migrateAppState(oldIdentifier, newIdentifier, context.metadataOverlayStore.get(), persistedPayloads,
                            context.photoStateStore.get());
        };
        RAWDeletionReplacementOutcome outcome{context.photosLibrary->replaceBulk(requests, migrate, progress)};
        const QDateTime finishedAt = QDateTime::currentDateTimeUtc();
        if (context.activityLog) {
            for (const kestrum::MediaActivityEntry& entry :
                 activityEntries(snapshots, outcome.result, startedAt, finishedAt))
                context.activityLog->recordEntry(entry);
        }
        if (context.photoStateStore) {
            for (const ApplePhotosReplacementResult& success : outcome.result.successes) {
                try {
                    context.photoStateStore->removeState(success.oldAssetIdentifier);
                } catch (...) {
                    qCCritical(lcApplePhotosReplacement).noquote()
                        << QStringLiteral("Post-delete app-state cleanup failed for %1: %2")
                               .arg(success.oldAssetIdentifier, rawDeletionErrorDescription(std::current_exception()));
                }
            }
        }
        return outcome;
    };

    auto updateTab = [tab, session, context, done](RAWDeletionReplacementOutcome outcome) {
        const ApplePhotosBulkReplacementResult result = std::move(outcome.result);
        if (tab->mediaSession() != session) {
            done(result);
            return;
        }
        const kestrum::MediaEndpointID endpointID = session->endpointID();
        QHash<kestrum::CullableRef, kestrum::CullableRef> mapping;
        RefMapping pairs;
        QSet<QString> newIdentifiers;
        for (const ApplePhotosReplacementResult& success : result.successes) {
            const kestrum::CullableRef oldRef{endpointID, success.oldAssetIdentifier};
            const kestrum::CullableRef newRef{endpointID, success.newAssetIdentifier};
            mapping.insert(oldRef, newRef);
            pairs.emplace_back(oldRef, newRef);
            newIdentifiers.insert(success.newAssetIdentifier);
        }
        tab->browserStore().applyRenames(mapping);

        auto reload = [session, newIdentifiers](std::stop_token) {
            RAWDeletionReloadOutcome reloaded;
            try {
                session->refreshCullables();
            } catch (...) {
                reloaded.reloadFailure = rawDeletionErrorDescription(std::current_exception());
                return reloaded;
            }
            std::vector<kestrum::CullableRef> newRefs;
            for (const kestrum::SessionCullable& item : session->cullables()) {
                if (newIdentifiers.contains(item.cullable.ref.rawValue))
                    newRefs.push_back(item.cullable.ref);
            }
            if (newRefs.empty())
                return reloaded;
            try {
                const auto summaries = session->hydrateAssetSummaries(newRefs, 100, 2);
                if (!summaries.failuresByRef.empty())
                    reloaded.readFailureMessages.append(rawDeletionText("Some asset information could not be loaded."));
            } catch (...) {
                reloaded.readFailureMessages.append(rawDeletionErrorDescription(std::current_exception()));
            }
            for (const kestrum::CullableRef& ref : newRefs) {
                try {
                    session->details(ref, kestrum::ImageAssetPreference::rawThenProcessed);
                } catch (...) {
                    reloaded.readFailureMessages.append(rawDeletionErrorDescription(std::current_exception()));
                }
            }
            return reloaded;
        };
        auto finish = [tab, session, context, done, result, mapping, pairs](RAWDeletionReloadOutcome reloaded) {
            if (reloaded.reloadFailure) {
                tab->browserStore().applyRenames(mapping);
                tab->setReadFailureMessage(reloaded.reloadFailure);
                done(result);
                return;
            }
            for (const QString& message : reloaded.readFailureMessages)
                tab->setReadFailureMessage(message);
            for (const ApplePhotosReplacementResult& success : result.successes) {
                if (success.newAssetIdentifier == success.oldAssetIdentifier)
                    continue;
                QHash<QString, qint64> positions = tab->customOrderPositions();
                const auto position = positions.constFind(success.oldAssetIdentifier);
                if (position == positions.constEnd())
                    continue;
                const qint64 value = *position;
                positions.remove(success.oldAssetIdentifier);
                positions.insert(success.newAssetIdentifier, value);
                tab->setCustomOrderPositions(std::move(positions));
            }
            if (context.replaceFullViewRefs)
                context.replaceFullViewRefs(pairs, tab);
            if (!context.refreshTab) {
                done(result);
                return;
            }
            context.refreshTab(tab, session, [done, result] { done(result); });
        };
        runInBackground(tab.get(), {}, std::move(reload), std::move(finish));
    };

    runInBackground(tab.get(), {}, std::move(replace), std::move(updateTab));
}

} // namespace vantrel
