#include "Kestrum/renditions/FullRAWDecoding.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageRenditionTarget.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include <QColorSpace>

namespace kestrum::MediaImageDecoder {

namespace {

std::vector<RawDecodeStep> fullDecodeSteps(const RawDecodingPreference& preference)
{
    switch (preference.kind()) {
    case RawDecodingPreference::Kind::embeddedPreview:
        return {RawDecodeStep::embeddedPreview, RawDecodeStep::appleRAW, RawDecodeStep::libRawDemosaic};
    case RawDecodingPreference::Kind::libRawDemosaic:
        return {RawDecodeStep::libRawDemosaic, RawDecodeStep::appleRAW};
    case RawDecodingPreference::Kind::imageIO:
    case RawDecodingPreference::Kind::appleRAW:
        break;
    }
    return {RawDecodeStep::appleRAW, RawDecodeStep::libRawDemosaic};
}

} // namespace

QImage decodeFullRAW(const QUrl& rawFile, qint64 maxLongEdge, bool fullSize, const RawDecodingPreference& preference,
                     std::stop_token stop)
{
    checkCancellation(stop);
    const MediaImageDecodeCancellation cancellation(stop);
    const qint64 bound = fullSize ? ImageRenditionTarget::unbounded : std::max<qint64>(maxLongEdge, 1);
    try {
        DecodedRawImage decoded =
            decodeRAW(rawFile.toLocalFile(), bound, ImageRenditionTarget::display(bound), preference,
                      fullDecodeSteps(preference), EmbeddedPreviewSelection::smallestSatisfyingTarget,
                      fullSize ? LibRawDemosaicSize::full : LibRawDemosaicSize::adaptive, cancellation);
        if (!decoded.image.colorSpace().isValid())
            decoded.image.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return std::move(decoded.image);
    } catch (const ImageRenditionDecodeError& error) {
        if (error.kind == ImageRenditionDecodeError::Kind::cancelled)
            throw CancellationError();
        throw;
    }
}

} // namespace kestrum::MediaImageDecoder
