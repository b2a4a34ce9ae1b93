#pragma once

// Takes the JPEG preview a camera embedded in a RAW file out of it, byte
// for byte: the largest JPEG that exiv2's preview list finds, else LibRaw's
// thumbnail when that is a JPEG. The RAW file is only read.

#include "Kestrum/metadata/CaptureTimestamp.h"

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <stop_token>

namespace kestrum::EmbeddedJPEGExtractor {

// The embedded JPEG of the RAW file at `rawFile`. Throws
// EmbeddedJPEGExtractionError: `couldNotOpenRAW` when neither exiv2 nor
// LibRaw can open the file, `noEmbeddedJPEG` when it holds no JPEG preview.
QByteArray embeddedJPEG(const QUrl& rawFile);

// Writes the embedded JPEG of `rawFile` to `outputFile`, replacing a file
// there. Then, when the capture time of the written file differs (instant
// or UTC offset text) from `captureTimestamp` (the RAW file's own capture
// time when none is given), writes that capture time into its EXIF. Runs on
// the shared decode queue and blocks the caller until done. Throws
// EmbeddedJPEGExtractionError, std::system_error for the file system,
// ImageIOEXIFWriterError when the capture time cannot be written, and
// CancellationError when `stop` is triggered first.
void extractToFile(const QUrl& rawFile, const QUrl& outputFile, const std::optional<CaptureTimestamp>& captureTimestamp,
                   std::stop_token stop = {});

} // namespace kestrum::EmbeddedJPEGExtractor
