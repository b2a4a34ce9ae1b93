#include "Kestrum/operations/WorkflowGraphSourceState.h"

#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperationStep.h"
#include "Kestrum/operations/MediaOperationSubject.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"
#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include <unordered_map>

namespace kestrum {
namespace {

using AssetRefMap = std::unordered_map<MediaAssetRef, MediaAssetRef>;

MediaOperationSubject applyingMetadataUpdate(const MediaOperationSubject& subject,
                                             const UpdateMetadataStepContext& context)
{
    const auto& details = subject.details();
    const auto& metadata = details ? details->metadata : std::nullopt;
    const XMPPayload base = metadata ? metadata->payload : XMPPayload{};
    CullableDetails updated;
    if (details)
        updated = *details;
    updated.ref = subject.cullable().ref;
    updated.metadata = CullableMetadata{subject.cullable().ref, applying(base, context.patch()),
                                        metadata ? metadata->layers : std::vector<XMPMetadataLayer>{}};
    return MediaOperationSubject(subject.sourceEndpoint(), subject.cullable(), std::move(updated));
}

void applyEXIF(std::optional<MediaAssetEXIFData>& slot, const Cullable& cullable, const UpdateEXIFStepContext& context)
{
    if (!slot)
        return;
    for (const auto& asset : cullable.assets) {
        if (asset.ref == slot->ref) {
            if (context.selection().selects(asset))
                slot->data = slot->data.applying(context.patch());
            return;
        }
    }
}

MediaOperationSubject applyingEXIFUpdate(const MediaOperationSubject& subject, const UpdateEXIFStepContext& context)
{
    if (!subject.details())
        return subject;
    CullableDetails details = *subject.details();
    applyEXIF(details.exif, subject.cullable(), context);
    applyEXIF(details.rawEXIF, subject.cullable(), context);
    return MediaOperationSubject(subject.sourceEndpoint(), subject.cullable(), std::move(details));
}

MediaAssetRef remapped(const MediaAssetRef& ref, const AssetRefMap& renamedAssets)
{
    const auto found = renamedAssets.find(ref);
    return found == renamedAssets.end() ? ref : found->second;
}

MediaOperationSubject applyingRename(const MediaOperationSubject& subject, const Cullable& updatedCullable,
                                     const AssetRefMap& renamedAssets)
{
    if (!subject.details())
        return MediaOperationSubject(subject.sourceEndpoint(), updatedCullable, std::nullopt);
    CullableDetails details = *subject.details();
    details.ref = updatedCullable.ref;
    if (details.metadata) {
        auto metadata = details.metadata->rewritingAssetRefs(renamedAssets);
        metadata.ref = updatedCullable.ref;
        details.metadata = std::move(metadata);
    }
    if (details.exif)
        details.exif->ref = remapped(details.exif->ref, renamedAssets);
    if (details.rawEXIF)
        details.rawEXIF->ref = remapped(details.rawEXIF->ref, renamedAssets);
    if (details.video)
        details.video->ref = remapped(details.video->ref, renamedAssets);
    return MediaOperationSubject(subject.sourceEndpoint(), updatedCullable, std::move(details));
}

// The item the endpoint reports for `ref` after a rename, with the old to new
// references of every renamed file.
std::optional<std::pair<Cullable, AssetRefMap>> renamedItem(const CullableRef& ref,
                                                            const std::vector<MediaEndpointOperationResult>& results)
{
    const MediaEndpointCullableChange* change = nullptr;
    for (const auto& result : results) {
        for (const auto& candidate : result.cullableChanges) {
            if (candidate.originalRef == ref) {
                change = &candidate;
                break;
            }
        }
        if (change)
            break;
    }
    if (!change)
        return std::nullopt;

    AssetRefMap renamedAssets;
    for (const auto& result : results) {
        for (const auto& output : result.outputs) {
            const auto* renamed = std::get_if<MediaEndpointOperationOutput::RenamedAsset>(&output.value);
            if (!renamed)
                continue;
            const auto* from = renamed->source.ref.asset();
            const auto* to = renamed->destination.ref.asset();
            if (from && to)
                renamedAssets.insert_or_assign(*from, *to);
        }
    }
    return std::pair{change->updatedCullable, std::move(renamedAssets)};
}

} // namespace

WorkflowGraphSourceState::WorkflowGraphSourceState(const std::vector<MediaOperationSubject>& subjects)
{
    for (const auto& subject : subjects) {
        const auto& key = subject.cullable().ref;
        const auto existing = valuesByOriginalRef_.constFind(key);
        if (existing != valuesByOriginalRef_.cend() && (existing->details || !subject.details()))
            continue;
        valuesByOriginalRef_.insert(key, Value{subject.cullable(), subject.details()});
    }
}

MediaOperationSubject WorkflowGraphSourceState::subject(const CullableRef& originalRef,
                                                        const MediaOperationSubject& fallback) const
{
    const auto recorded = value(originalRef);
    if (!recorded)
        return fallback;
    return MediaOperationSubject(fallback.sourceEndpoint(), recorded->cullable, recorded->details);
}

std::optional<WorkflowGraphSourceState::Value> WorkflowGraphSourceState::value(const CullableRef& originalRef) const
{
    std::lock_guard lock(mutex_);
    const auto found = valuesByOriginalRef_.constFind(originalRef);
    if (found == valuesByOriginalRef_.cend())
        return std::nullopt;
    return *found;
}

void WorkflowGraphSourceState::recordStepResult(const MediaOperationStep& step, const CullableRef& originalRef,
                                                const MediaOperationSubject& subject,
                                                const std::vector<MediaEndpointOperationResult>& endpointResults)
{
    std::lock_guard lock(mutex_);
    const auto stored = valuesByOriginalRef_.constFind(originalRef);
    const bool hasValue = stored != valuesByOriginalRef_.cend();
    const MediaOperationSubject current(subject.sourceEndpoint(), hasValue ? stored->cullable : subject.cullable(),
                                        hasValue && stored->details ? stored->details : subject.details());

    std::optional<MediaOperationSubject> updated;
    const auto& context = step.context();
    if (const auto* metadata = context.as<UpdateMetadataStepContext>()) {
        updated = applyingMetadataUpdate(current, *metadata);
    } else if (const auto* exif = context.as<UpdateEXIFStepContext>()) {
        updated = applyingEXIFUpdate(current, *exif);
    } else if (const auto* endpoint = context.as<EndpointOperationStepContext>();
               endpoint && endpoint->operation().kind() == MediaEndpointOperation::Kind::rename) {
        if (const auto renamed = renamedItem(subject.cullable().ref, endpointResults))
            updated = applyingRename(current, renamed->first, renamed->second);
    }
    const auto& result = updated ? *updated : current;
    valuesByOriginalRef_.insert(originalRef, Value{result.cullable(), result.details()});
}

} // namespace kestrum
