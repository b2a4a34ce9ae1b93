#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/model/Cullable.h"
#include "Kestrum/operations/IngestRAWConversionResolution.h"
#include "Kestrum/operations/MaterializedIngestItem.h"
#include "Kestrum/workflow/ProcessedImageEncoding.h"

#include <stdexcept>

namespace kestrum {

// Not available yet in this build: RAW processing fails, so the ingest step
// skips the item.

MaterializedIngestItem MediaOperationRunner::extractIngestEmbeddedJPEG(const MaterializedIngestItem&, const Cullable&,
                                                                       const std::optional<CaptureTimestamp>&, bool,
                                                                       std::stop_token)
{
    throw std::runtime_error("Embedded JPEG extraction is not available.");
}

MaterializedIngestItem MediaOperationRunner::convertIngestRAW(const MaterializedIngestItem&, const Cullable&,
                                                              const IngestRAWConversionResolution&,
                                                              const ProcessedImageEncoding&, bool, std::stop_token)
{
    throw std::runtime_error("RAW conversion is not available.");
}

MediaOperationRunner::BasePathProducer MediaOperationRunner::embeddedJPEGProducer(QUrl, std::optional<CaptureTimestamp>,
                                                                                  std::stop_token)
{
    return [](const QString&) { throw std::runtime_error("Embedded JPEG extraction is not available."); };
}

} // namespace kestrum
