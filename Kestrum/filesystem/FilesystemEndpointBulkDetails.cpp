// Details of many items at once, details from XMP alone, and resolving
// references to their files.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/model/CullableDetails.h"
#include "Kestrum/model/MediaAssetSelection.h"

namespace kestrum {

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

MediaEndpointReadBatch<CullableDetails> FilesystemEndpoint::bulkDetails(const std::vector<CullableRef>&,
                                                                        ImageAssetPreference,
                                                                        const BulkDetailsProgressHandler*,
                                                                        const std::stop_token&) const
{
    throw MediaEndpointReadError::unsupported();
}

MediaEndpointReadBatch<CullableDetails> FilesystemEndpoint::lightweightDetails(const std::vector<CullableRef>&,
                                                                               const std::stop_token&) const
{
    throw MediaEndpointReadError::unsupported();
}

std::optional<CullableMetadata> FilesystemEndpoint::loadMetadata(const CullableRef&, ImageAssetPreference,
                                                                 const std::stop_token&) const
{
    throw MediaEndpointReadError::unsupported();
}

FilesystemEndpoint::AssetURLsByRef FilesystemEndpoint::resolveAssetURLs(const std::vector<CullableRef>& refs,
                                                                        const MediaAssetSelection& selection) const
{
    return assetURLsForRefs(refs, selection);
}

CullableDetails FilesystemEndpoint::readLightweightDetails(const CullableRef&, const QStringList&,
                                                           ImageAssetPreference) const
{
    throw MediaEndpointReadError::unsupported();
}

int FilesystemEndpoint::detailReadConcurrency() const
{
    return isNetworkBacked_ ? 2 : 4;
}

} // namespace kestrum
