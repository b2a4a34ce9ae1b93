#pragma once

// An endpoint for the session's command tests: items and their metadata in
// memory, writes applied to them, and switches to refuse, drop or hold
// writes, fail listings and report a disconnection. Thread safe.

#include "Kestrum/core/Channel.h"
#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/session/CullableRefLists.h"
#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_set>

namespace kestrum::test {

class CommandTestEndpoint : public ConnectionReportingMediaEndpoint, public AssetSummaryHydratingMediaEndpoint {
public:
    explicit CommandTestEndpoint(MediaEndpointKind kind = MediaEndpointKind::camera,
                                 QString id = QStringLiteral("command-test"))
        : id_{std::move(id)}, kind_(kind)
    {
    }

    // --- Set-up ---

    CullableRef ref(const QString& rawValue) const { return CullableRef{id_, rawValue}; }

    // An item with an empty metadata record, or without details.
    CullableRef add(const QString& rawValue, bool withDetails = true)
    {
        std::lock_guard lock(mutex_);
        const auto added = ref(rawValue);
        items_.push_back(Cullable{added, rawValue, {}});
        if (withDetails)
            payloads_[added] = XMPPayload{};
        return added;
    }
    void setPayload(const CullableRef& item, const XMPPayload& payload)
    {
        std::lock_guard lock(mutex_);
        payloads_[item] = payload;
    }
    void setConnectionState(MediaEndpointConnectionState state)
    {
        std::lock_guard lock(mutex_);
        connection_ = std::move(state);
    }
    // Writes naming these items fail with permissionDenied.
    void refuse(const CullableRef& item)
    {
        std::lock_guard lock(mutex_);
        refused_.insert(item);
    }
    // Writes naming these items answer nothing about them.
    void ignore(const CullableRef& item)
    {
        std::lock_guard lock(mutex_);
        ignored_.insert(item);
    }
    void setListingFails(bool fails)
    {
        std::lock_guard lock(mutex_);
        listingFails_ = fails;
    }
    // Writes wait until allowed one by one (allowWrites), from now on.
    void holdWrites()
    {
        std::lock_guard lock(mutex_);
        writesAllowed_ = writesStarted_;
    }
    void allowWrites(int count)
    {
        {
            std::lock_guard lock(mutex_);
            if (writesAllowed_)
                *writesAllowed_ += count;
        }
        changed_.notify_all();
    }
    // Each write waits (up to two seconds) until `count` writes are in
    // progress together.
    void gatherWrites(int count)
    {
        std::lock_guard lock(mutex_);
        gathering_ = count;
    }

    // --- Observation ---

    XMPPayload payload(const CullableRef& item) const
    {
        std::lock_guard lock(mutex_);
        const auto found = payloads_.find(item);
        return found == payloads_.end() ? XMPPayload{} : found->second;
    }
    std::vector<MediaEndpointOperation> performed() const
    {
        std::lock_guard lock(mutex_);
        return performed_;
    }
    std::vector<EXIFUpdate> exifUpdates() const
    {
        std::lock_guard lock(mutex_);
        return exifUpdates_;
    }
    int writeCount() const
    {
        std::lock_guard lock(mutex_);
        return int(performed_.size() + exifUpdates_.size());
    }
    int listings() const
    {
        std::lock_guard lock(mutex_);
        return listings_;
    }
    int mostWritesAtOnce() const
    {
        std::lock_guard lock(mutex_);
        return mostInFlight_;
    }
    std::vector<std::vector<CullableRef>> summaryRequests() const
    {
        std::lock_guard lock(mutex_);
        return summaryRequests_;
    }
    // Waits until `count` writes have started.
    bool waitForWritesStarted(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return writesStarted_ >= count; });
    }

    // --- MediaEndpoint ---

    MediaEndpointID id() const override { return id_; }
    MediaEndpointKind kind() const override { return kind_; }
    MediaEndpointCapabilities capabilities() const override { return {}; }

    std::vector<Cullable> loadCullables(std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        ++listings_;
        if (listingFails_)
            throw MediaEndpointReadError::unreadable();
        return items_;
    }
    std::vector<MediaEndpointContainerNode> loadContainerNodes(std::stop_token) override { return {}; }
    std::optional<CullableDetails> loadDetails(const CullableRef& item, ImageAssetPreference, std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        const auto found = payloads_.find(item);
        if (found == payloads_.end())
            return std::nullopt;
        return CullableDetails{item, CullableMetadata{item, found->second, {}}, std::nullopt, std::nullopt,
                               std::nullopt};
    }
    std::optional<ImageRendition> loadImages(const ImageReadRequest&, std::stop_token) override { return std::nullopt; }

    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token) override
    {
        std::unique_lock lock(mutex_);
        startWrite(lock);
        exifUpdates_.insert(exifUpdates_.end(), updates.begin(), updates.end());
        auto result = answer(refsOf(updates));
        endWrite(lock);
        return result;
    }

    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token) override
    {
        std::unique_lock lock(mutex_);
        startWrite(lock);
        performed_.push_back(operation);
        auto result = answer(operation.cullableRefs());
        const std::unordered_set<CullableRef> done(result.succeeded.begin(), result.succeeded.end());
        if (const auto* update = std::get_if<MediaEndpointOperation::UpdateMetadata>(&operation.value)) {
            for (const auto& each : update->updates) {
                if (done.contains(each.ref))
                    payloads_[each.ref] = applying(payloads_[each.ref], each.patch);
            }
        } else if (operation.kind() == MediaEndpointOperation::Kind::trash ||
                   operation.kind() == MediaEndpointOperation::Kind::permenentlyDelete) {
            std::erase_if(items_, [&](const Cullable& item) { return done.contains(item.ref); });
        } else if (const auto* rename = std::get_if<MediaEndpointOperation::Rename>(&operation.value)) {
            for (const auto& request : rename->requests) {
                if (!done.contains(request.ref))
                    continue;
                for (auto& item : items_) {
                    if (item.ref == request.ref)
                        item.ref = ref(request.newName);
                }
            }
        }
        endWrite(lock);
        return result;
    }

    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests, std::stop_token) override
    {
        CreateCullableResult result;
        for (const auto& request : requests) {
            result.failed.push_back(
                CreateCullableFailure{request.id(), MediaEndpointOperationFailureReason::unsupportedOperation("No")});
        }
        return result;
    }

    // --- ConnectionReportingMediaEndpoint ---

    MediaEndpointConnectionState loadConnectionState(std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        return connection_;
    }
    ChannelReceiver<MediaEndpointConnectionState> connectionChanges() override
    {
        return makeChannel<MediaEndpointConnectionState>().second;
    }

    // --- AssetSummaryHydratingMediaEndpoint ---

    MediaEndpointReadBatch<Cullable> loadAssetSummaries(const std::vector<CullableRef>& refs, std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        summaryRequests_.push_back(refs);
        std::unordered_map<CullableRef, Cullable> values;
        for (const auto& item : items_) {
            if (std::find(refs.begin(), refs.end(), item.ref) != refs.end())
                values.try_emplace(item.ref, item);
        }
        return MediaEndpointReadBatch<Cullable>(std::move(values), {}, {});
    }

private:
    void startWrite(std::unique_lock<std::mutex>& lock)
    {
        const int index = writesStarted_++;
        ++inFlight_;
        mostInFlight_ = std::max(mostInFlight_, inFlight_);
        changed_.notify_all();
        if (writesAllowed_)
            changed_.wait(lock, [&] { return *writesAllowed_ > index; });
        if (gathering_ > 1) {
            if (inFlight_ >= gathering_)
                gathered_ = true;
            changed_.wait_for(lock, std::chrono::seconds(2), [&] { return gathered_; });
        }
    }
    void endWrite(std::unique_lock<std::mutex>&)
    {
        --inFlight_;
        changed_.notify_all();
    }
    MediaEndpointOperationResult answer(const std::vector<CullableRef>& refs) const
    {
        MediaEndpointOperationResult result;
        for (const auto& item : refs) {
            if (ignored_.contains(item))
                continue;
            if (refused_.contains(item))
                result.failed.push_back({item, MediaEndpointOperationFailureReason::permissionDenied()});
            else
                result.succeeded.push_back(item);
        }
        return result;
    }

    const MediaEndpointID id_;
    const MediaEndpointKind kind_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Cullable> items_;
    std::unordered_map<CullableRef, XMPPayload> payloads_;
    MediaEndpointConnectionState connection_;
    std::unordered_set<CullableRef> refused_;
    std::unordered_set<CullableRef> ignored_;
    bool listingFails_ = false;
    std::optional<int> writesAllowed_;
    int writesStarted_ = 0;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
    int gathering_ = 0;
    bool gathered_ = false;
    int listings_ = 0;
    std::vector<MediaEndpointOperation> performed_;
    std::vector<EXIFUpdate> exifUpdates_;
    std::vector<std::vector<CullableRef>> summaryRequests_;
};

} // namespace kestrum::test
