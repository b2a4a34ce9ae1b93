#include "Kestrum/operations/FilesystemIngestMaterializer.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/IngestMaterializationError.h"

namespace kestrum {

namespace {

std::optional<QUrl> fileURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return url;
}

} // namespace

MaterializedIngestItem FilesystemIngestMaterializer::materialize(const Cullable& cullable,
                                                                 const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                                                 const MediaAssetSelection&, std::stop_token)
{
    if (!sourceEndpoint)
        throw IngestMaterializationError::wrongEndpoint(cullable.ref, MediaEndpointID{});
    if (const auto kind = sourceEndpoint->kind(); kind != MediaEndpointKind::filesystem)
        throw IngestMaterializationError::unsupportedEndpointKind(kind);
    if (const auto id = sourceEndpoint->id(); cullable.ref.endpointID.rawValue != id.rawValue)
        throw IngestMaterializationError::wrongEndpoint(cullable.ref, id);
    const auto base = fileURL(cullable.ref.rawValue);
    if (!base)
        throw IngestMaterializationError::invalidLocalBaseURL(cullable.ref.rawValue);

    std::vector<QUrl> assetURLs;
    assetURLs.reserve(cullable.assets.size());
    for (const auto& asset : cullable.assets) {
        if (const auto url = fileURL(asset.ref.rawValue))
            assetURLs.push_back(*url);
    }
    MaterializedIngestItem item;
    item.localBaseURL = *base;
    if (assetURLs.size() == cullable.assets.size())
        item.localAssetURLs = std::move(assetURLs);
    return item;
}

} // namespace kestrum
