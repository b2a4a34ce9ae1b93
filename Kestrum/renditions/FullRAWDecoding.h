#pragma once

// Decoding a whole RAW image for processing, as opposed to the renditions'
// thumbnails and display images.

#include <QImage>
#include <QUrl>

#include <stop_token>

namespace kestrum {

class RawDecodingPreference;

namespace MediaImageDecoder {

// The whole RAW image of `rawFile`, its longer side at most `maxLongEdge`
// pixels, or at full size (`fullSize`: the edge is then ignored and the
// demosaic runs at full resolution; otherwise it runs at half size when
// that still reaches the edge). The decoders are tried in the order of
// `preference`; `imageIO` tries the platform RAW decoder, which does not
// exist here, and then LibRaw's demosaic. The image is tagged sRGB. Runs on
// the calling thread. Throws ImageRenditionDecodeError when every decoder
// fails, CancellationError when `stop` is triggered.
QImage decodeFullRAW(const QUrl& rawFile, qint64 maxLongEdge, bool fullSize, const RawDecodingPreference& preference,
                     std::stop_token stop = {});

} // namespace MediaImageDecoder
} // namespace kestrum
