#include "Kestrum/query/FilterViews.h"

#include "Kestrum/sessionmodel/SessionCullable.h"

namespace kestrum {

namespace {

bool filterDetailsReadable(const SessionCullable& item)
{
    return item.detailsAreComplete && item.details.has_value();
}

} // namespace

DetailValue<const XMPPayload*> filterPayload(const SessionCullable& item)
{
    if (!filterDetailsReadable(item))
        return DetailValue<const XMPPayload*>::unavailable();
    const CullableDetails& details = *item.details;
    return DetailValue<const XMPPayload*>::available(details.metadata ? &details.metadata->payload : nullptr);
}

DetailValue<const EXIFData*> filterEXIF(const SessionCullable& item)
{
    static const EXIFData noEXIF{};
    if (!filterDetailsReadable(item))
        return DetailValue<const EXIFData*>::unavailable();
    const CullableDetails& details = *item.details;
    return DetailValue<const EXIFData*>::available(details.exif ? &details.exif->data : &noEXIF);
}

DetailValue<std::optional<QDateTime>> filterCaptureDate(const SessionCullable& item,
                                                        std::optional<MediaEndpointKind> endpointKind)
{
    using View = DetailValue<std::optional<QDateTime>>;
    if (endpointKind == MediaEndpointKind::applePhotos)
        return View::available(item.captureDate());
    if (!filterDetailsReadable(item))
        return View::unavailable();
    const CullableDetails& details = *item.details;
    if (!details.exif)
        return View::available(std::nullopt);
    const EXIFData& exif = details.exif->data;
    return View::available(exif.dateTimeOriginal ? exif.dateTimeOriginal : exif.dateTimeDigitized);
}

} // namespace kestrum
