#pragma once

// EXIF corrections kept in an item's XMP.
//
// A corrected capture date or GPS position is recorded in the EXIF and XMP
// basic namespaces of the item's XMP (its sidecar or embedded packet); a
// deletion is recorded as a Boolean marker in the application's namespace.
// Readers lay these values over the EXIF that the image file itself holds,
// so a removed date or position stays removed while the image still carries
// it. Only the capture date and the GPS position take part: the camera
// fields, orientation and user comment of a patch are never recorded here.

#include <QUrl>

#include <optional>

namespace kestrum {

struct EXIFData;
struct EXIFPatch;
class XMPMeta;

// Boolean markers in the application's namespace (XMPNamespace::vantrel).
namespace EXIFXMPMarker {
// The capture date was deleted.
inline constexpr char dateTimeOriginalRemoved[] = "EXIFDateTimeOriginalRemoved";
// The GPS position was deleted.
inline constexpr char gpsRemoved[] = "EXIFGPSRemoved";
} // namespace EXIFXMPMarker

// Records the patch's capture date and GPS position in the XMP at
// `xmpFile`: an existing file is opened and updated, a missing one is
// created. Throws XMPMetaWriteError when an existing file holds no readable
// XMP (it is then left untouched) or no empty document can be made, and
// whatever XMPMeta::write throws.
void writeEXIFPatchToXMP(const EXIFPatch& patch, const QUrl& xmpFile);

// Records the patch's capture date and GPS position in `xmp`. Individual
// property writes that the toolkit refuses are skipped silently.
//
// - date set: exif:DateTimeOriginal, xmp:CreateDate and xmp:ModifyDate get
//   the date (UTC, milliseconds); the removal marker is deleted.
// - date deleted: those three are deleted; the removal marker is set.
// - GPS set: exif:GPSLatitude / GPSLongitude in the XMP coordinate form
//   ("48,51.504N"); with an altitude, exif:GPSAltitude (its absolute value)
//   and exif:GPSAltitudeRef (1 below sea level, else 0), without one the
//   stored altitude stays; the removal marker is deleted. A position with a
//   value that is not a finite number is not recorded at all.
// - GPS deleted: the four GPS properties are deleted; the marker is set.
void recordEXIFPatchInXMP(const EXIFPatch& patch, XMPMeta& xmp);

// `exif` with the corrections recorded in `xmp` laid over it, or nothing
// when `xmp` holds none of them (callers then keep the record they had).
//
// Capture date: a removal marker clears `dateTimeOriginal` and
// `offsetTimeOriginal`; otherwise a readable exif:DateTimeOriginal replaces
// both (the offset comes from the date text: "+00:00" for UTC, the text's
// own "±hh:mm", else none).
// GPS: a removal marker clears latitude, longitude and altitude; a pair of
// readable coordinates replaces latitude and longitude, while a lone or
// malformed coordinate clears all three; a stored exif:GPSAltitude then
// replaces the altitude (negative with exif:GPSAltitudeRef 1), or clears it
// when it is no number.
std::optional<EXIFData> applyingXMPOverrides(const EXIFData& exif, const XMPMeta& xmp);

} // namespace kestrum
