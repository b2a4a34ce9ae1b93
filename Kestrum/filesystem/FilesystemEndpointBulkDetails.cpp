// Details of many items at once, details from XMP alone, and resolving
// references to their files.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ParallelForEach.h"
#include "Kestrum/endpoint/BulkDetailsReadProgress.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/ImageFileMetadata.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/filesystem/SidecarMerge.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPayloadReader.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace kestrum {

namespace {

using DetailsBatch = MediaEndpointReadBatch<CullableDetails>;

struct ItemResult {
    CullableRef ref;
    std::optional<CullableDetails> details;
    std::optional<MediaEndpointReadError> error;
};

using ItemReader = std::function<std::optional<CullableDetails>(const CullableRef&, const QStringList&)>;
using ResultHandler = std::function<void(const ItemResult&, std::int64_t completed, std::int64_t total)>;

// Hands the results of a parallel read to one handler, one at a time and in
// completion order, counting them. Whichever thread finds no hand-over in
// progress drains the queue; the handler runs with no lock held, so a slow
// handler delays the read but blocks no reader holding a lock.
class ResultHandOver {
public:
    ResultHandOver(std::int64_t total, const ResultHandler& handle, const std::stop_token& stop)
        : total_(total), handle_(handle), stop_(stop)
    {
    }

    void add(ItemResult result)
    {
        std::unique_lock lock(mutex_);
        pending_.push_back(std::move(result));
        if (handingOver_)
            return; // the thread handing over takes this one as well
        handingOver_ = true;
        while (!pending_.empty()) {
            ItemResult next = std::move(pending_.front());
            pending_.pop_front();
            const std::int64_t completed = ++completed_;
            lock.unlock();
            // Once stopped the read ends with a cancellation: nothing more is reported.
            if (!stop_.stop_requested())
                handle_(next, completed, total_);
            lock.lock();
        }
        handingOver_ = false;
    }

private:
    const std::int64_t total_;
    const ResultHandler& handle_;
    const std::stop_token& stop_;
    std::mutex mutex_;
    std::deque<ItemResult> pending_; // guarded by mutex_
    std::int64_t completed_ = 0;     // guarded by mutex_
    bool handingOver_ = false;       // guarded by mutex_
};

// Reads the items on at most `limit` threads, the caller's included; hands
// each result to `handle`, one at a time, in completion order. No item
// starts once `stop` is requested.
void readInWindow(const std::vector<std::pair<CullableRef, QStringList>>& items, int limit, const ItemReader& read,
                  const ResultHandler& handle, const std::stop_token& stop)
{
    ResultHandOver handOver(std::int64_t(items.size()), handle, stop);
    parallelForEachIndex(items.size(), std::size_t(std::max(limit, 1)), stop, [&](std::size_t index) {
        const auto& [ref, paths] = items[index];
        ItemResult result{ref, std::nullopt, std::nullopt};
        try {
            result.details = read(ref, paths);
        } catch (const MediaEndpointReadError& error) {
            result.error = error;
        } catch (...) {
            result.error = MediaEndpointReadError::unreadable();
        }
        handOver.add(std::move(result));
    });
}

// The refs of endpoint `id`, in order; every other ref fails with wrongEndpoint.
std::vector<CullableRef> refsOfEndpoint(const std::vector<CullableRef>& refs, const MediaEndpointID& id,
                                        DetailsBatch::FailuresByRef& failures)
{
    std::vector<CullableRef> owned;
    for (const CullableRef& ref : refs) {
        if (ref.endpointID == id)
            owned.push_back(ref);
        else
            failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());
    }
    return owned;
}

// The files of each ref; a failure to resolve them fails the whole read.
FilesystemEndpoint::AssetURLsByRef resolveForReading(const FilesystemEndpoint& endpoint,
                                                     const std::vector<CullableRef>& refs)
{
    try {
        return endpoint.resolveAssetURLs(refs, MediaAssetSelection::all());
    } catch (...) {
        throw FilesystemEndpoint::readError(std::current_exception());
    }
}

// Refs without files are no longer on the source.
void failUnresolved(const std::vector<CullableRef>& refs, const FilesystemEndpoint::AssetURLsByRef& resolved,
                    DetailsBatch::FailuresByRef& failures)
{
    for (const CullableRef& ref : refs) {
        if (!resolved.contains(ref))
            failures.insert_or_assign(ref, MediaEndpointReadError::notFound());
    }
}

} // namespace

MediaEndpointReadBatch<CullableDetails> FilesystemEndpoint::loadDetails(const std::vector<CullableRef>& refs,
                                                                        ImageAssetPreference assetPreference,
                                                                        std::stop_token stop)
{
    return bulkDetails(refs, assetPreference, nullptr, stop);
}

MediaEndpointReadBatch<CullableDetails> FilesystemEndpoint::loadDetails(const std::vector<CullableRef>& refs,
                                                                        ImageAssetPreference assetPreference,
                                                                        const BulkDetailsProgressHandler& progress,
                                                                        std::stop_token stop)
{
    return bulkDetails(refs, assetPreference, progress ? &progress : nullptr, stop);
}

MediaEndpointReadBatch<CullableDetails> FilesystemEndpoint::loadLightweightDetails(const std::vector<CullableRef>& refs,
                                                                                   std::stop_token stop)
{
    return lightweightDetails(refs, stop);
}

int FilesystemEndpoint::detailReadConcurrency() const
{
    if (isNetworkBacked())
        return 2;
    return std::clamp(int(std::thread::hardware_concurrency()), 4, 12);
}

FilesystemEndpoint::AssetURLsByRef FilesystemEndpoint::resolveAssetURLs(const std::vector<CullableRef>& refs,
                                                                        const MediaAssetSelection& selection) const
{
    AssetURLsByRef resolved;
    const AssetURLsByRef cached = assetURLIndex_->urlsForRefs(refs);
    for (const auto& [ref, paths] : cached) {
        if (!paths.isEmpty() && std::all_of(paths.cbegin(), paths.cend(), fileExists))
            resolved.insert_or_assign(ref, selectedAssetURLs(paths, selection));
    }
    std::vector<CullableRef> missing;
    for (const CullableRef& ref : refs) {
        if (!resolved.contains(ref))
            missing.push_back(ref);
    }
    if (!missing.empty()) {
        for (auto& [ref, paths] : assetURLsForRefs(missing, selection))
            resolved.insert_or_assign(ref, std::move(paths));
    }
    return resolved;
}

MediaEndpointReadBatch<CullableDetails> FilesystemEndpoint::bulkDetails(const std::vector<CullableRef>& refs,
                                                                        ImageAssetPreference preference,
                                                                        const BulkDetailsProgressHandler* progress,
                                                                        const std::stop_token& stop) const
{
    checkCancellation(stop);
    DetailsBatch::FailuresByRef failures;
    const std::vector<CullableRef> owned = refsOfEndpoint(refs, id_, failures);
    if (owned.empty())
        return DetailsBatch::assemble(refs, {}, std::move(failures));

    const RootAccessScope access(accessibleRootURLs());
    const AssetURLsByRef resolved = resolveForReading(*this, owned);
    const std::vector<std::pair<CullableRef, QStringList>> items(resolved.begin(), resolved.end());
    const std::int64_t total = std::int64_t(items.size());
    const std::int64_t interval = total > 1999 ? 100 : total >= 20 ? total / 20 : 1;
    DetailsBatch::ValuesByRef values;
    std::int64_t itemFailures = 0;
    readInWindow(
        items, detailReadConcurrency(),
        [&](const CullableRef& ref, const QStringList& paths) { return readDetails(ref, paths, preference, stop); },
        [&](const ItemResult& result, std::int64_t completed, std::int64_t count) {
            if (result.details) {
                values.insert_or_assign(result.ref, *result.details);
            } else if (result.error) {
                failures.insert_or_assign(result.ref, *result.error);
                ++itemFailures;
            }
            if (progress && completed < count && completed % interval == 0)
                (*progress)(BulkDetailsReadProgress{completed, count, std::int64_t(values.size()), itemFailures});
        },
        stop);
    checkCancellation(stop);
    failUnresolved(owned, resolved, failures);
    DetailsBatch batch = DetailsBatch::assemble(refs, std::move(values), std::move(failures));
    if (progress) {
        const std::int64_t requested = std::int64_t(refs.size());
        (*progress)(BulkDetailsReadProgress{requested, requested, std::int64_t(batch.valuesByRef().size()),
                                            std::int64_t(batch.failuresByRef().size())});
    }
    return batch;
}

MediaEndpointReadBatch<CullableDetails> FilesystemEndpoint::lightweightDetails(const std::vector<CullableRef>& refs,
                                                                               const std::stop_token& stop) const
{
    checkCancellation(stop);
    DetailsBatch::FailuresByRef failures;
    const std::vector<CullableRef> owned = refsOfEndpoint(refs, id_, failures);
    const RootAccessScope access(accessibleRootURLs());
    const AssetURLsByRef resolved = resolveForReading(*this, owned);
    const std::vector<std::pair<CullableRef, QStringList>> items(resolved.begin(), resolved.end());
    DetailsBatch::ValuesByRef values;
    readInWindow(
        items, detailReadConcurrency(),
        [&](const CullableRef& ref, const QStringList& paths) -> std::optional<CullableDetails> {
            return readLightweightDetails(ref, paths, ImageAssetPreference::processedThenRaw);
        },
        [&](const ItemResult& result, std::int64_t, std::int64_t) {
            if (result.details)
                values.insert_or_assign(result.ref, *result.details);
            else if (result.error)
                failures.insert_or_assign(result.ref, *result.error);
        },
        stop);
    checkCancellation(stop);
    failUnresolved(owned, resolved, failures);
    return DetailsBatch::assemble(refs, std::move(values), std::move(failures));
}

CullableDetails FilesystemEndpoint::readLightweightDetails(const CullableRef& ref, const QStringList& paths,
                                                           ImageAssetPreference preference) const
{
    const QStringList candidates = candidateImageURLs(paths, preference);
    std::shared_ptr<XMPMeta> embedded;
    std::vector<XMPMetadataLayer> layers;
    bool imageFound = false;
    for (const QString& candidate : candidates) {
        std::optional<ImageFileMetadata> image = ImageFileMetadata::read(candidate, false);
        if (!image)
            continue;
        imageFound = true;
        if (image->embeddedXMP) {
            embedded = std::move(image->embeddedXMP);
            layers.push_back(XMPMetadataLayer{XMPMetadataSource::embedded(assetRef(candidate))});
        }
        break;
    }
    const std::optional<QString> sidecar = sidecarURL(paths);
    const ItemXMPDocuments xmp =
        readItemXMPDocuments(std::move(embedded), sidecar, !candidates.isEmpty() && !imageFound);
    if (xmp.sidecar)
        layers.push_back(XMPMetadataLayer{XMPMetadataSource::sidecar(assetRef(*sidecar))});
    const std::shared_ptr<XMPMeta>& document = xmp.final;
    CullableDetails details{ref, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (document) {
        details.metadata = CullableMetadata{ref, readXMPPayload(*document), std::move(layers)};
        if (std::optional<EXIFData> exif = exifFromXMPOverrides(*document); exif && !candidates.isEmpty())
            details.exif = MediaAssetEXIFData{assetRef(candidates.first()), std::move(*exif)};
    }
    return details;
}

std::optional<CullableMetadata> FilesystemEndpoint::loadMetadata(const CullableRef& ref,
                                                                 ImageAssetPreference preference,
                                                                 const std::stop_token& stop) const
{
    checkCancellation(stop);
    if (ref.endpointID != id_)
        throw MediaEndpointReadError::wrongEndpoint();
    const RootAccessScope access(accessibleRootURLs());
    const std::optional<QString> path = localPathFromReferenceText(ref.rawValue);
    if (!path || !containsURL(*path))
        throw MediaEndpointReadError::notFound();
    QStringList paths;
    try {
        const AssetURLsByRef resolved = resolveAssetURLs({ref}, MediaAssetSelection::all());
        const auto found = resolved.find(ref);
        if (found == resolved.end())
            throw MediaEndpointReadError::notFound();
        paths = found->second;
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
        throw readError(std::current_exception());
    }
    checkCancellation(stop);
    return readLightweightDetails(ref, paths, preference).metadata;
}

} // namespace kestrum
