// Reading the details of one item: metadata, EXIF and video facts.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/model/CullableDetails.h"

namespace kestrum {

std::optional<CullableDetails> FilesystemEndpoint::loadDetails(const CullableRef&, ImageAssetPreference,
                                                               std::stop_token)
{
    throw MediaEndpointReadError::unsupported();
}

std::optional<CullableDetails> FilesystemEndpoint::readDetails(const CullableRef&, const QStringList&,
                                                               ImageAssetPreference, const std::stop_token&) const
{
    throw MediaEndpointReadError::unsupported();
}

QStringList FilesystemEndpoint::candidateImageURLs(const QStringList&, ImageAssetPreference)
{
    return {};
}
std::optional<QString> FilesystemEndpoint::sidecarURL(const QStringList&)
{
    return std::nullopt;
}
std::optional<EXIFData> FilesystemEndpoint::exifFromXMPOverrides(const XMPMeta&)
{
    return std::nullopt;
}

} // namespace kestrum
