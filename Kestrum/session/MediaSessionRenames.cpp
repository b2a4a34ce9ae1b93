#include "Kestrum/session/MediaSession.h"

#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/model/PathText.h"

#include <QUrl>

namespace kestrum {

namespace {

// `rawValue` read as a URL with its path changed by `changePath`; nothing
// when it does not read as a URL.
std::optional<QString> withChangedURLPath(const QString& rawValue,
                                          const std::function<QString(const QString&)>& changePath)
{
    if (const auto path = localPathFromReferenceText(rawValue))
        return fileURLText(changePath(*path));
    if (!urlReferencePath(rawValue))
        return std::nullopt;
    QUrl url(rawValue);
    if (!url.isValid())
        return std::nullopt;
    url.setPath(changePath(url.path()));
    return url.toString(QUrl::FullyEncoded);
}

MediaAssetRef renamedAssetRef(const MediaAssetRef& ref, const std::unordered_map<MediaAssetRef, MediaAssetRef>& renamed)
{
    const auto found = renamed.find(ref);
    return found == renamed.end() ? ref : found->second;
}

// The details of a renamed item under `ref`, pointed at its renamed files.
CullableDetails detailsOfRenamedItem(CullableDetails details, const CullableRef& ref,
                                     const std::unordered_map<MediaAssetRef, MediaAssetRef>& renamed)
{
    details.ref = ref;
    if (details.metadata) {
        details.metadata->ref = ref;
        for (auto& layer : details.metadata->layers)
            layer.source = layer.source.rewritingAssetRefs(renamed);
    }
    for (auto* exif : {&details.exif, &details.rawEXIF}) {
        if (*exif)
            (*exif)->ref = renamedAssetRef((*exif)->ref, renamed);
    }
    if (details.video)
        details.video->ref = renamedAssetRef(details.video->ref, renamed);
    return details;
}

} // namespace

std::optional<CullableRef>
MediaSession::renamedCullableRef(const Cullable& previous, const RenameRequest& request,
                                 const std::optional<QString>& resolvedName,
                                 const std::unordered_map<MediaAssetRef, MediaAssetRef>& renamedAssets)
{
    for (const MediaAsset& asset : previous.assets) {
        const auto destination = renamedAssets.find(asset.ref);
        if (destination == renamedAssets.end())
            continue;
        if (const auto stem = withChangedURLPath(destination->second.rawValue,
                                                 [](const QString& path) { return mediaStemURL(path); }))
            return CullableRef{previous.ref.endpointID, *stem};
        break;
    }
    const QString name = resolvedName.value_or(request.newName);
    const auto renamed = withChangedURLPath(request.ref.rawValue,
                                            [&](const QString& path) { return childPath(parentPath(path), name); });
    if (!renamed)
        return std::nullopt;
    return CullableRef{request.ref.endpointID, *renamed};
}

void MediaSession::carryDetailsAcrossRenames(const std::vector<SessionCullable>& snapshot,
                                             const std::vector<RenameRequest>& requests,
                                             const std::vector<CullableRef>& succeeded,
                                             const std::vector<MediaEndpointOperationWarning>& warnings,
                                             const std::vector<MediaEndpointOperationOutput>& outputs)
{
    if (succeeded.empty())
        return;
    std::unordered_map<CullableRef, const SessionCullable*> previousByRef;
    for (const auto& item : snapshot)
        previousByRef.try_emplace(item.cullable.ref, &item);
    std::unordered_map<CullableRef, const RenameRequest*> requestByRef;
    for (const auto& request : requests)
        requestByRef.try_emplace(request.ref, &request);
    std::unordered_map<CullableRef, QString> resolvedNameByRef;
    for (const auto& warning : warnings) {
        const CullableRef* ref = warning.subject.cullable();
        if (ref && warning.reason.kind() == MediaEndpointOperationWarningReason::Kind::adjustedNameForCollision)
            resolvedNameByRef.try_emplace(*ref, warning.reason.resolvedName());
    }
    std::unordered_map<MediaAssetRef, MediaAssetRef> renamedAssets;
    for (const auto& output : outputs) {
        const auto* renamed = std::get_if<MediaEndpointOperationOutput::RenamedAsset>(&output.value);
        if (!renamed)
            continue;
        const MediaAssetRef* source = renamed->source.ref.asset();
        const MediaAssetRef* destination = renamed->destination.ref.asset();
        if (source && destination)
            renamedAssets.insert_or_assign(*source, *destination);
    }

    std::unordered_map<CullableRef, CullableRef> renamedRefs;
    bool replacedAny = false;
    for (const auto& ref : succeeded) {
        const auto previous = previousByRef.find(ref);
        const auto request = requestByRef.find(ref);
        if (previous == previousByRef.end() || request == requestByRef.end())
            continue;
        std::optional<QString> resolvedName;
        if (const auto found = resolvedNameByRef.find(ref); found != resolvedNameByRef.end())
            resolvedName = found->second;
        const auto newRef =
            renamedCullableRef(previous->second->cullable, *request->second, resolvedName, renamedAssets);
        if (!newRef)
            continue;
        const auto index = loadedIndex(*newRef);
        if (!index)
            continue;
        renamedRefs.insert_or_assign(ref, *newRef);
        std::optional<CullableDetails> details;
        if (previous->second->details)
            details = detailsOfRenamedItem(*previous->second->details, *newRef, renamedAssets);
        loadedCullables_[*index] = SessionCullable(loadedCullables_[*index].cullable, std::move(details),
                                                   previous->second->detailsAreComplete);
        staleDetailRefs_.erase(*newRef);
        metadataOnlyStaleDetailRefs_.erase(*newRef);
        detailReadFailures_.erase(*newRef);
        replacedAny = true;
    }

    if (!renamedRefs.empty()) {
        // The renamed items take the old items' places; the others follow in
        // their current order.
        std::unordered_map<CullableRef, SessionCullable*> loadedByRef;
        for (auto& item : loadedCullables_)
            loadedByRef.try_emplace(item.cullable.ref, &item);
        std::unordered_set<CullableRef> met;
        std::vector<SessionCullable> ordered;
        ordered.reserve(loadedCullables_.size());
        for (const auto& item : snapshot) {
            const auto renamed = renamedRefs.find(item.cullable.ref);
            const CullableRef& ref = renamed == renamedRefs.end() ? item.cullable.ref : renamed->second;
            const auto loaded = loadedByRef.find(ref);
            if (loaded != loadedByRef.end() && met.insert(ref).second)
                ordered.push_back(*loaded->second);
        }
        for (const auto& item : loadedCullables_) {
            if (met.insert(item.cullable.ref).second)
                ordered.push_back(item);
        }
        loadedCullables_ = std::move(ordered);
        rebuildLoadedIndex();
    }
    if (replacedAny)
        recomputeStatistics();
}

} // namespace kestrum
