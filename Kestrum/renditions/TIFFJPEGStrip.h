#pragma once

// The JPEG stream inside a TIFF image that holds its picture as one
// JPEG-compressed strip: the layout of the large previews that DNG files
// keep in a sub-directory, which the metadata library hands back wrapped
// in a TIFF of their own. Taken out, the stream decodes like any JPEG,
// scaled down while it is decoded.

#include <QByteArray>

#include <optional>

namespace kestrum {

// The JPEG stream (from its start marker) of `tiff`'s first image when that
// image is stored as a single self-contained JPEG strip of 8-bit YCbCr or
// grey samples: compression 7, no shared JPEG tables, no tiles. Nothing for
// any other TIFF, for a truncated or malformed one, and for what is not a
// TIFF.
std::optional<QByteArray> tiffJPEGStrip(const QByteArray& tiff);

} // namespace kestrum
