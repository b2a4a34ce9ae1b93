#pragma once

// Base endpoints for the overlay endpoint's tests: a camera (one-item
// details only, like the real camera) and a photo library (every details
// read), both scripted by the test and recording what they were asked.
// Also a capture of the "ApplePhotos" log lines.

#include "InMemoryMetadataOverlayStore.h"

#include "Kestrum/endpoint/CachedDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/LightweightDetailsHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/LocallyAvailableDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/endpoint/NetworkBackedMediaEndpoint.h"
#include "Kestrum/endpoint/ProgressReportingBulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

#include <QLoggingCategory>
#include <QStringList>

#include <exception>
#include <functional>
#include <mutex>

namespace kestrum::test {

inline const MediaEndpointID overlayTestBaseID{"camera:device-7"};
inline const MediaEndpointID overlayTestForeignID{"camera:device-8"};

// Behaviour shared by both bases: scripted details and failures per ref,
// recorded calls, scripted writes.
class ScriptedOverlayBase : public virtual MediaEndpoint {
public:
    ScriptedOverlayBase(MediaEndpointKind kind) : kind_(kind) {}

    MediaEndpointID id() const override { return overlayTestBaseID; }
    MediaEndpointKind kind() const override { return kind_; }
    MediaEndpointCapabilities capabilities() const override { return reportedCapabilities; }

    std::vector<Cullable> loadCullables(std::stop_token) override { return cullables; }
    std::vector<MediaEndpointContainerNode> loadContainerNodes(std::stop_token) override { return {}; }

    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference preference,
                                               std::stop_token) override
    {
        record([&] {
            singleDetailCalls.push_back(ref);
            preferences.push_back(preference);
        });
        if (onRead)
            onRead(ref);
        if (const auto failure = failures.find(ref); failure != failures.end())
            std::rethrow_exception(failure->second);
        if (const auto value = details.find(ref); value != details.end())
            return value->second;
        return std::nullopt;
    }
    std::optional<ImageRendition> loadImages(const ImageReadRequest&, std::stop_token) override { return std::nullopt; }
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token) override
    {
        record([&] { exifUpdates.push_back(updates); });
        MediaEndpointOperationResult result;
        for (const auto& update : updates)
            result.succeeded.push_back(update.ref);
        return result;
    }
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token) override
    {
        record([&] { operations.push_back(operation); });
        if (performAnswer)
            return performAnswer(operation);
        return MediaEndpointOperationResult{operation.cullableRefs(), {}, {}, {}, {}};
    }
    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests, std::stop_token) override
    {
        record([&] { createCalls.push_back(requests.size()); });
        return createAnswer;
    }

    // The details the full reads give (and the fallbacks of the other reads).
    std::unordered_map<CullableRef, CullableDetails> details;
    // Errors thrown by the one-item read, or reported by batch reads, per ref.
    std::unordered_map<CullableRef, std::exception_ptr> failures;
    std::vector<Cullable> cullables;
    MediaEndpointCapabilities reportedCapabilities;
    std::function<void(const CullableRef&)> onRead;
    std::function<MediaEndpointOperationResult(const MediaEndpointOperation&)> performAnswer;
    CreateCullableResult createAnswer;

    std::vector<CullableRef> singleDetailCalls;
    std::vector<ImageAssetPreference> preferences;
    std::vector<MediaEndpointOperation> operations;
    std::vector<std::vector<EXIFUpdate>> exifUpdates;
    std::vector<size_t> createCalls;

protected:
    template <typename F> void record(F&& f)
    {
        std::lock_guard lock(recordMutex_);
        f();
    }

    // A batch of the scripted details of `refs`; a failure that is a read
    // error is reported as such.
    MediaEndpointReadBatch<CullableDetails> scriptedBatch(const std::vector<CullableRef>& refs) const
    {
        MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
        MediaEndpointReadBatch<CullableDetails>::FailuresByRef readFailures;
        for (const auto& ref : refs) {
            if (const auto failure = failures.find(ref); failure != failures.end()) {
                try {
                    std::rethrow_exception(failure->second);
                } catch (const MediaEndpointReadError& error) {
                    readFailures.insert_or_assign(ref, error);
                } catch (...) {
                    readFailures.insert_or_assign(ref, MediaEndpointReadError::unreadable());
                }
            } else if (const auto value = details.find(ref); value != details.end()) {
                values.insert_or_assign(ref, value->second);
            }
        }
        return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(readFailures));
    }

private:
    MediaEndpointKind kind_;
    std::mutex recordMutex_;
};

// A camera: one-item details only; watchable.
class FakeOverlayCamera : public ScriptedOverlayBase, public WatchableMediaEndpoint {
public:
    FakeOverlayCamera() : ScriptedOverlayBase(MediaEndpointKind::camera) {}

    ChannelReceiver<MediaEndpointChangeSignal> changeSignals() override
    {
        auto [sender, receiver] = makeChannel<MediaEndpointChangeSignal>();
        sender.yield(MediaEndpointChangeSignal::reset());
        sender.finish();
        return std::move(receiver);
    }
};

// A photo library: bulk (with progress), lightweight, locally available and
// cached details, connection reporting; also network-backed, which the
// overlay must not pass on. Each batch read answers from its own table.
class FakeOverlayPhotoLibrary : public ScriptedOverlayBase,
                                public ProgressReportingBulkDetailsMediaEndpoint,
                                public LightweightDetailsHydratingMediaEndpoint,
                                public LocallyAvailableDetailsMediaEndpoint,
                                public CachedDetailsMediaEndpoint,
                                public ConnectionReportingMediaEndpoint,
                                public NetworkBackedMediaEndpoint {
public:
    FakeOverlayPhotoLibrary() : ScriptedOverlayBase(MediaEndpointKind::applePhotos) {}

    using ScriptedOverlayBase::loadDetails;
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs, ImageAssetPreference,
                                                        std::stop_token) override
    {
        record([&] { bulkCalls.push_back(refs); });
        if (bulkFailure)
            std::rethrow_exception(bulkFailure);
        return scriptedBatch(refs);
    }
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference preference,
                                                        const BulkDetailsProgressHandler&,
                                                        std::stop_token stop) override
    {
        return loadDetails(refs, preference, std::move(stop));
    }
    MediaEndpointReadBatch<CullableDetails> loadLightweightDetails(const std::vector<CullableRef>& refs,
                                                                   std::stop_token) override
    {
        record([&] { lightweightCalls.push_back(refs); });
        return answerFrom(lightweight, refs);
    }
    std::optional<CullableDetails> loadLocallyAvailableDetails(const CullableRef& ref, ImageAssetPreference,
                                                               std::stop_token) override
    {
        record([&] { localCalls.push_back(ref); });
        if (const auto value = local.find(ref); value != local.end())
            return value->second;
        return std::nullopt;
    }
    MediaEndpointReadBatch<CullableDetails> loadCachedDetails(const std::vector<CullableRef>& refs,
                                                              ImageAssetPreference, std::stop_token) override
    {
        record([&] { cachedCalls.push_back(refs); });
        return answerFrom(cached, refs);
    }
    MediaEndpointConnectionState loadConnectionState(std::stop_token) override
    {
        return MediaEndpointConnectionState::connected();
    }
    ChannelReceiver<MediaEndpointConnectionState> connectionChanges() override
    {
        return makeChannel<MediaEndpointConnectionState>().second;
    }
    bool isNetworkBacked() const override { return true; }

    std::unordered_map<CullableRef, CullableDetails> lightweight;
    std::unordered_map<CullableRef, CullableDetails> local;
    std::unordered_map<CullableRef, CullableDetails> cached;
    std::exception_ptr bulkFailure;
    std::vector<std::vector<CullableRef>> bulkCalls;
    std::vector<std::vector<CullableRef>> lightweightCalls;
    std::vector<CullableRef> localCalls;
    std::vector<std::vector<CullableRef>> cachedCalls;

private:
    MediaEndpointReadBatch<CullableDetails> answerFrom(const std::unordered_map<CullableRef, CullableDetails>& table,
                                                       const std::vector<CullableRef>& refs) const
    {
        MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
        MediaEndpointReadBatch<CullableDetails>::FailuresByRef readFailures;
        for (const auto& ref : refs) {
            if (failures.contains(ref))
                readFailures.insert_or_assign(ref, MediaEndpointReadError::notFound());
            else if (const auto value = table.find(ref); value != table.end())
                values.insert_or_assign(ref, value->second);
        }
        return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(readFailures));
    }
};

// --- Values

inline CullableRef overlayTestRef(const char* name)
{
    return {overlayTestBaseID, QLatin1String(name)};
}

inline CullableRef overlayTestForeignRef(const char* name)
{
    return {overlayTestForeignID, QLatin1String(name)};
}

inline XMPPayload payloadRated(std::int64_t rating)
{
    XMPPayload payload;
    payload.workflow.rating = rating;
    return payload;
}

// Native details with EXIF, RAW EXIF and video, whose metadata is `payload`
// from the item's embedded packet.
inline CullableDetails nativeDetails(const CullableRef& ref, std::optional<XMPPayload> payload)
{
    const MediaAssetRef asset{ref.endpointID, ref.rawValue + QStringLiteral("/original")};
    CullableDetails details{ref, std::nullopt, MediaAssetEXIFData{asset, {}}, MediaAssetEXIFData{asset, {}},
                            MediaAssetVideoMetadata{asset, {}}};
    details.exif->data.make = QStringLiteral("Maker");
    details.rawEXIF->data.model = QStringLiteral("Raw Model");
    if (payload)
        details.metadata = CullableMetadata{ref, *payload, {XMPMetadataLayer{XMPMetadataSource::embedded(asset)}}};
    return details;
}

// --- Log lines

// The messages logged under the "ApplePhotos" category while alive, each
// prefixed by its level ("info: ", "warning: ", "error: ").
class ApplePhotosLogCapture {
public:
    ApplePhotosLogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("com.brenvik.kestrumv2.ApplePhotos.info=true"));
        std::lock_guard lock(mutex());
        current() = this;
        previous_ = qInstallMessageHandler(&ApplePhotosLogCapture::handle);
    }
    ~ApplePhotosLogCapture()
    {
        std::lock_guard lock(mutex());
        qInstallMessageHandler(previous_);
        current() = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    ApplePhotosLogCapture(const ApplePhotosLogCapture&) = delete;
    ApplePhotosLogCapture& operator=(const ApplePhotosLogCapture&) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(mutex());
        return lines_;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        std::lock_guard lock(mutex());
        if (!current() || QByteArray(context.category) != "com.brenvik.kestrumv2.ApplePhotos")
            return;
        const char* level = type == QtInfoMsg       ? "info: "
                            : type == QtWarningMsg  ? "warning: "
                            : type == QtCriticalMsg ? "error: "
                                                    : "other: ";
        current()->lines_.append(QLatin1String(level) + message);
    }
    static std::recursive_mutex& mutex()
    {
        static std::recursive_mutex instance;
        return instance;
    }
    static ApplePhotosLogCapture*& current()
    {
        static ApplePhotosLogCapture* instance = nullptr;
        return instance;
    }

    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

// The overlay endpoint over a base with a fresh in-memory store.
template <typename Base> struct OverlayFixture {
    std::shared_ptr<Base> base = std::make_shared<Base>();
    std::shared_ptr<InMemoryMetadataOverlayStore> store = std::make_shared<InMemoryMetadataOverlayStore>();
    PersistentMediaSourceID sourceID{base->kind(), base->kind() == MediaEndpointKind::applePhotos
                                                       ? QStringLiteral("system-library")
                                                       : QStringLiteral("device-7")};
    std::shared_ptr<MetadataOverlayEndpoint> overlay = std::make_shared<MetadataOverlayEndpoint>(base, sourceID, store);

    PersistentCullableKey keyOf(const CullableRef& ref) const { return {sourceID, ref.rawValue}; }
};

} // namespace kestrum::test
