#include "Kestrum/session/MediaSession.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/model/MediaAsset.h"

namespace kestrum {

namespace {

// A photo library's listing of an item it has not resolved yet: no name,
// and one nameless file whose ref is the item's followed by "#asset".
bool isPhotoLibraryPlaceholder(const Cullable& cullable)
{
    if (cullable.baseName || cullable.assets.size() != 1)
        return false;
    const MediaAsset& asset = cullable.assets.front();
    return !asset.displayName && !asset.fileExtension &&
           asset.ref.rawValue == cullable.ref.rawValue + QStringLiteral("#asset");
}

} // namespace

Cullable MediaSession::mergeListedCullable(const Cullable& listed, const SessionCullable& previous,
                                           MediaEndpointKind endpointKind)
{
    if (endpointKind != MediaEndpointKind::applePhotos || !isPhotoLibraryPlaceholder(listed) ||
        isPhotoLibraryPlaceholder(previous.cullable))
        return listed;
    const MediaAsset& placeholder = listed.assets.front();
    Cullable merged{previous.cullable.ref, previous.cullable.baseName, {}};
    for (const MediaAsset& asset : previous.cullable.assets) {
        merged.assets.emplace_back(asset.ref, asset.kind, asset.displayName, asset.fileExtension, asset.byteSize,
                                   asset.isUserImmutable, asset.finderTagNames, asset.finderLabelNumber,
                                   placeholder.creationDate ? placeholder.creationDate : asset.creationDate,
                                   placeholder.modificationDate ? placeholder.modificationDate
                                                                : asset.modificationDate);
    }
    return merged;
}

MediaSessionUpdate MediaSession::reloadCullables(SessionLock& lock, const MediaSessionUpdateSource& source,
                                                 std::stop_token stop)
{
    auto state = MediaEndpointConnectionState::connected();
    if (const auto reporting = adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint_)) {
        Unlocked unlocked(lock);
        state = reporting->loadConnectionState(stop);
    }
    currentConnectionState_ = state;
    if (!state.isConnected())
        throw MediaEndpointReadError::endpointUnavailable(*state.disconnectionReason());

    const std::vector<SessionCullable> oldList = loadedCullables_;
    std::unordered_set<CullableRef> removedBefore;
    for (const auto& [ref, item] : optimisticallyRemovedSnapshots_)
        removedBefore.insert(ref);

    std::vector<Cullable> listed;
    try {
        Unlocked unlocked(lock);
        listed = endpoint_->loadCullables(stop);
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (const MediaEndpointReadError& error) {
        if (error.kind() == MediaEndpointReadError::Kind::endpointUnavailable && error.disconnectionReason())
            currentConnectionState_ = MediaEndpointConnectionState::disconnected(*error.disconnectionReason());
        throw;
    } catch (...) {
        throw MediaEndpointReadError::unreadable();
    }

    // Other operations may have run while the source was listed: items whose
    // optimistic removal was undone meanwhile come back from the session's
    // own copy; items removed optimistically stay out.
    std::unordered_set<CullableRef> excluded = removedBefore;
    for (const auto& [ref, item] : optimisticallyRemovedSnapshots_)
        excluded.insert(ref);
    std::vector<SessionCullable> restored;
    for (const auto& item : loadedCullables_) {
        const auto& ref = item.cullable.ref;
        if (removedBefore.contains(ref) && !optimisticallyRemovedSnapshots_.contains(ref))
            restored.push_back(item);
    }
    std::unordered_map<CullableRef, const SessionCullable*> previousByRef;
    for (const auto& item : oldList)
        previousByRef.try_emplace(item.cullable.ref, &item);
    for (const auto& item : restored)
        previousByRef.try_emplace(item.cullable.ref, &item);

    std::vector<Cullable> merged;
    std::unordered_set<CullableRef> mergedRefs;
    for (auto& cullable : listed) {
        if (excluded.contains(cullable.ref) || !mergedRefs.insert(cullable.ref).second)
            continue;
        const auto previous = previousByRef.find(cullable.ref);
        if (previous != previousByRef.end())
            merged.push_back(mergeListedCullable(cullable, *previous->second, endpointKind_));
        else
            merged.push_back(std::move(cullable));
    }
    for (const auto& item : restored) {
        if (mergedRefs.insert(item.cullable.ref).second)
            merged.push_back(item.cullable);
    }

    std::vector<SessionCullable> next;
    next.reserve(merged.size());
    MediaSessionCullableChangeSet changes;
    std::vector<CullableRef> updatedRefs;
    for (auto& cullable : merged) {
        const auto previous = previousByRef.find(cullable.ref);
        if (previous != previousByRef.end() && previous->second->cullable == cullable) {
            next.push_back(*previous->second);
            continue;
        }
        next.emplace_back(std::move(cullable), std::nullopt, false);
        if (previous != previousByRef.end()) {
            updatedRefs.push_back(next.back().cullable.ref);
            changes.updated.push_back(next.back());
        } else {
            changes.inserted.push_back(next.back());
        }
    }
    std::unordered_set<CullableRef> seenOld;
    std::vector<CullableRef> oldRetained;
    for (const auto& item : oldList) {
        if (!seenOld.insert(item.cullable.ref).second)
            continue;
        if (mergedRefs.contains(item.cullable.ref))
            oldRetained.push_back(item.cullable.ref);
        else
            changes.removed.push_back(item.cullable.ref);
    }
    std::vector<CullableRef> newRetained;
    for (const auto& item : next) {
        if (previousByRef.contains(item.cullable.ref))
            newRetained.push_back(item.cullable.ref);
    }
    changes.orderChanged = oldRetained != newRetained;

    std::vector<CullableRef> invalidated = updatedRefs;
    invalidated.insert(invalidated.end(), changes.removed.begin(), changes.removed.end());

    loadedCullables_ = std::move(next);
    rebuildLoadedIndex();
    const std::unordered_set<CullableRef> changed(updatedRefs.begin(), updatedRefs.end());
    std::erase_if(detailReadFailures_, [&](const auto& entry) {
        return !loadedIndexByRef_.contains(entry.first) || changed.contains(entry.first);
    });
    for (auto* set : {&staleDetailRefs_, &metadataOnlyStaleDetailRefs_}) {
        std::erase_if(
            *set, [&](const CullableRef& ref) { return !loadedIndexByRef_.contains(ref) || changed.contains(ref); });
    }
    std::erase_if(pendingMetadataMutations_,
                  [&](const auto& entry) { return !loadedIndexByRef_.contains(entry.first); });
    recomputeStatistics();

    invalidateImages(lock, invalidated);

    // Every reload is a change of the list, even one that found nothing new.
    ++revision_;
    return MediaSessionUpdate{endpointID_, revision_,   source, std::move(changes),
                              invalidated, invalidated, false,  currentCullables()};
}

} // namespace kestrum
