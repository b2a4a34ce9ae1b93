#pragma once

// Writing EXIF corrections into image files in-process, over exiv2, without
// an external program: the EXIF writer for JPEG files the application makes
// itself (capture dates of extracted previews and exports), and the
// orientation writer. Corrections to the user's own files go through
// ExifTool instead.
//
// Every call throws ImageIOEXIFWriterError or, from the final replacement of
// the file, std::filesystem::filesystem_error. The file is never written
// into: it is either replaced whole or left untouched, and no temporary file
// stays behind.

#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/metadata/FixedOffsetTimeZone.h"

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace Exiv2 {
class ExifData;
class XmpData;
} // namespace Exiv2

namespace kestrum {

struct EXIFPatch;

// Applies `patch` to the JPEG file `file` (path extension "jpg" or "jpeg" in
// any letter case; anything else is `unsupportedFormat`; content that is not
// JPEG is `unreadableSource`). `utcOffset` is the offset recorded with the
// capture ("+09:00"), absent when none was. The rewritten file goes through
// the sibling temporary file ".vantrel-<UUID>.jpg" and then replaces `file`.
// A patch that changes nothing still rewrites the file.
void writeEXIFWithImageIO(const EXIFPatch& patch, const QUrl& file, const std::optional<QString>& utcOffset);

// Applies `patch` to a file's metadata as read by exiv2; call it under the
// exiv2 lock (withExiv2). Fields go in this order: capture date, GPS, make,
// model, lens make, lens model, ISO, focal length, f-number, exposure time,
// orientation, user comment; unchanged fields are skipped.
//
// A set writes the EXIF tags. A delete removes the EXIF tags and their XMP
// counterparts ("photoshop:DateCreated", "xmp:CreateDate", "xmp:ModifyDate"
// for the capture date; the six "exif:GPS…" position tags; "tiff:Make" …).
// A capture date is written as its wall-clock time in the zone of
// `utcOffset` when that parses (timeZoneFromOffsetText), else in the
// machine's zone, into DateTimeOriginal, DateTimeDigitized and DateTime; the
// offset text itself, parsed or not, goes to OffsetTimeOriginal, and without
// an offset the OffsetTimeOriginal tags are removed.
//
// A value that cannot be stored stops the work with `unsupportedField`
// naming the field ("DateTimeOriginal", "GPSLatitude", "ISO", "FNumber",
// "ExposureTime" …): a date beyond the four-digit years, a coordinate,
// altitude or focal length that is not a finite number, an ISO outside 0 to
// 65535, and an f-number or exposure time that is negative, not finite, or
// above 4294967295 once multiplied by 1000000 (they are stored as
// "<value × 1000000, rounded>/1000000"). Tags changed before it stay changed.
void applyEXIFPatchToImageMetadata(const EXIFPatch& patch, const std::optional<QString>& utcOffset,
                                   Exiv2::ExifData& exif, Exiv2::XmpData& xmp);

// Sets the orientation of `file` through rewriteImageMetadata. exiv2 cannot
// write HEIF files, so for them (and for RAW files) this always throws
// `unsupportedFormat`, and callers go on with ExifTool; JPEG, PNG, WebP and
// TIFF files are rewritten.
void writeHEIFOrientationWithImageIO(EXIFOrientation orientation, const QUrl& file);

// The fixed zone of an offset text: exactly six characters, "+" or "-", two
// hour digits up to 23, ":", two minute digits up to 59; nothing for any
// other text or an offset beyond what a time zone can have (18 hours).
std::optional<FixedOffsetTimeZone> timeZoneFromOffsetText(QStringView text);

} // namespace kestrum
