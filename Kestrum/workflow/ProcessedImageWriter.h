#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrum {

// Writes `image` to the file `outputFile` names, replacing a file there as a
// whole. The format follows `fileExtension`, compared without regard to
// case: "png" PNG, "tif" and "tiff" TIFF, "heic", "heif" and "hif" HEIC,
// anything else JPEG. `quality` (0 to 1) steers the lossy formats. The
// image's colour profile is embedded; the EXIF of `sourceFile` (read, never
// written) is carried over without its thumbnail, maker notes and
// image-structure tags, with the pixel size set to the image's own and the
// orientation set to `orientation`.
//
// Throws WorkflowProcessingError `failed` "Could not write image" when the
// image cannot be encoded or the file cannot be written. Metadata that
// cannot be carried over is left out rather than failing the write.
void writeProcessedImage(const QImage& image, const QUrl& outputFile, const QString& fileExtension, double quality,
                         const std::optional<QUrl>& sourceFile, int orientation);

} // namespace kestrum
