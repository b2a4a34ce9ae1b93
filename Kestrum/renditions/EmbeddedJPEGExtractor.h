#pragma once

// Takes the best JPEG preview a camera embedded in a RAW file out of it,
// byte for byte, without decoding or re-encoding anything: as bytes, or
// written to a file. The previews are those EmbeddedPreviewList finds (exiv2
// and LibRaw together); every extraction runs as one job on the shared
// 4-wide decode queue, so that at most four run at once. The RAW file is
// only read.
//
// A file is written under a hidden temporary name beside its destination
// and takes the destination's place only once it is complete: a failed or
// stopped extraction leaves neither the file nor the temporary behind, and
// a job whose caller was stopped before it started writing writes nothing.

#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/renditions/EmbeddedPreviewList.h"

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum::EmbeddedJPEGExtractor {

// The chosen preview's JPEG bytes. Throws EmbeddedJPEGExtractionError
// (`couldNotOpenRAW` when neither library can open the file,
// `noEmbeddedJPEG` when no listed preview yields a JPEG) or
// CancellationError when `stop` is triggered before the bytes are handed
// over.
QByteArray extractHighestQualityJPEG(const QUrl& rawFile, std::stop_token stop = {});

// Writes the chosen preview's JPEG bytes to `destination`, creating or
// replacing the file (a replaced file's permissions and owner are kept).
// Throws what the bytes variant throws, and std::system_error (generic
// category, the errno value) when the file cannot be written.
void extractHighestQualityJPEG(const QUrl& rawFile, const QUrl& destination, std::stop_token stop = {});

// Writes the preview as extractHighestQualityJPEG does and makes the JPEG
// carry the right capture time. With `captureTimestamp` given, that time;
// without, the preview keeps a capture time of its own, and one that has
// none takes the RAW file's. A preview that names no orientation of its own
// takes the RAW file's when that turns or mirrors the picture (cameras store
// previews as the sensor saw them). Both go in before the file takes the
// destination's place. An error of the EXIF writer (ImageIOEXIFWriterError,
// std::filesystem::filesystem_error) is thrown after the extracted JPEG has
// taken its place, unchanged.
void extractJPEGPreservingCaptureTime(const QUrl& rawFile, const QUrl& destination,
                                      const std::optional<CaptureTimestamp>& captureTimestamp,
                                      std::stop_token stop = {});

// The steps of the extraction that have names of their own.

// The preview to take: of the JPEG previews, the one with the most bytes;
// on equal byte sizes the larger pixel area, then the longer side, then the
// earlier in the list. Nothing when no preview is a JPEG.
std::optional<int> selectThumbnailIndex(const std::vector<EmbeddedPreview>& previews);

// The capture time of the file's EXIF: the original date with its offset
// text, else the digitized date with its; nothing when the file has neither
// or cannot be read.
std::optional<CaptureTimestamp> captureTimestampFromEXIF(const QUrl& file);

// Writes `target` into the JPEG file's DateTimeOriginal (with its offset
// text) unless the file's capture time, `existing` or else read from the
// file, equals it already. Throws what the EXIF writer throws.
void applyCaptureTimestamp(const QUrl& jpegFile, const std::optional<CaptureTimestamp>& existing,
                           const CaptureTimestamp& target);

} // namespace kestrum::EmbeddedJPEGExtractor
