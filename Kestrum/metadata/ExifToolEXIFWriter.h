#pragma once

// Writing EXIF corrections into the user's files, and stripping metadata
// from them, through ExifTool: the in-file writer for every format, RAW
// files included (exiv2 never writes into those).
//
// Every call blocks until ExifTool ends and throws ExifToolError,
// ProcessLaunchError or std::filesystem::filesystem_error.

#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/metadata/ExifToolRunner.h"

#include <QStringList>
#include <QUrl>

#include <cstdint>

namespace kestrum {

struct EXIFPatch;
struct StripMetadataOptions;

// How an orientation is written: its EXIF value, and for HEIF-family files
// the container's rotation (counter-clockwise quarter turns) and mirroring.
struct ExifToolOrientationValues {
    std::uint32_t exifValue = 1;
    int heifRotation = 0;
    bool heifMirrored = false;

    friend bool operator==(const ExifToolOrientationValues&, const ExifToolOrientationValues&) = default;
};
ExifToolOrientationValues exifToolOrientationValues(EXIFOrientation orientation);

// The ExifTool tag arguments of `patch` for a file like `file` (only its path
// extension matters: "heic", "heif" and "hif" in any letter case write the
// orientation into the HEIF container too). Groups come in this order:
// capture date, GPS, camera fields, orientation, user comment. Empty when
// the patch changes nothing.
//
// A capture date is written as the local date and time of the machine's
// current time zone with that zone's offset ("2024:05:06 14:03:22+02:00")
// into DateTimeOriginal, CreateDate and ModifyDate, and the offset into the
// three offset tags; deleting it empties those six tags. GPS values are
// written as absolute values with N/S, E/W and above/below sea level
// references; deleting the position removes the whole GPS group. Reals are
// written in their shortest text that reads back as the same number.
QStringList exifToolArguments(const EXIFPatch& patch, const QUrl& file);

// Applies `patch` to the file in place. A patch with no arguments writes
// nothing and starts no process. Otherwise a sibling temporary copy
// (".vantrel-<UUID>.<ext>") is changed by ExifTool and then replaces the
// file, which is therefore either untouched or replaced whole; the copy is
// removed in every outcome.
//
// For a HEIF-family file whose patch changes only the orientation, the
// in-process orientation writer is tried first; when it fails, ExifTool
// writes. After ExifTool set or deleted the orientation of a HEIF-family
// file, the copy's orientation is read back, and a mismatch throws
// ExifToolError::failed(1, "HEIF container orientation could not be
// updated") with the file untouched.
void writeEXIFWithExifTool(const EXIFPatch& patch, const QUrl& file,
                           const ExifToolRunner& runner = ExifToolRunner::engineDefault());

// The same writer under the name the endpoints and workflows use.
inline void writeEXIFPatchWithExifTool(const EXIFPatch& patch, const QUrl& file,
                                       const ExifToolRunner& runner = ExifToolRunner::engineDefault())
{
    writeEXIFWithExifTool(patch, file, runner);
}

// The ExifTool arguments that strip what `options` asks, without the final
// "-overwrite_original": GPS ("-GPS:all="), then either IPTC, all XMP and
// the descriptive EXIF texts, or, when only the workflow data goes, the XMP
// rating, label, pick flags and the application's namespace.
QStringList stripMetadataArguments(const StripMetadataOptions& options);

// Strips metadata from the file in place (ExifTool rewrites it itself). No
// option set: nothing runs.
void stripMetadataWithExifTool(const StripMetadataOptions& options, const QUrl& file,
                               const ExifToolRunner& runner = ExifToolRunner::engineDefault());

} // namespace kestrum
