#pragma once

// The keyed form of a still image's metadata that the EXIF reader parses:
// a map from text keys to values of any kind. Top-level keys hold facts
// about the image itself (pixel size, orientation, colour profile name);
// the group keys hold nested maps keyed by EXIF tag names:
//
//   "{Exif}"       the EXIF sub-IFD (capture dates, exposure, lens, ...)
//   "{TIFF}"       the primary image directory (make, model, software, ...)
//   "{GPS}"        the GPS directory; latitude and longitude in unsigned
//                  decimal degrees beside their reference letters
//   "{ExifAux}"    auxiliary camera facts (lens, body serial number) from
//                  maker notes and the XMP aux namespace
//   "{IPTC}"       the star rating
//   "{MakerCanon}" Canon's maker note
//
// Values are QString for texts, qint64 for integers, double for rationals
// and reals, QVariantList for multi-valued tags (ISOSpeedRatings is always
// a list) and QVariantMap for the groups. Any producer (a file reader, a
// camera) that fills the same keys serves the reader.

#include <QLatin1StringView>
#include <QVariantMap>

namespace kestrum {

using EXIFProperties = QVariantMap;

namespace exifPropertyKeys {

// Groups.
inline constexpr QLatin1StringView exifGroup{"{Exif}"};
inline constexpr QLatin1StringView tiffGroup{"{TIFF}"};
inline constexpr QLatin1StringView gpsGroup{"{GPS}"};
inline constexpr QLatin1StringView exifAuxGroup{"{ExifAux}"};
inline constexpr QLatin1StringView iptcGroup{"{IPTC}"};
inline constexpr QLatin1StringView makerCanonGroup{"{MakerCanon}"};

// Top level.
inline constexpr QLatin1StringView pixelWidth{"PixelWidth"};
inline constexpr QLatin1StringView pixelHeight{"PixelHeight"};
inline constexpr QLatin1StringView orientation{"Orientation"};
inline constexpr QLatin1StringView profileName{"ProfileName"};

// {Exif}
inline constexpr QLatin1StringView dateTimeOriginal{"DateTimeOriginal"};
inline constexpr QLatin1StringView dateTimeDigitized{"DateTimeDigitized"};
inline constexpr QLatin1StringView offsetTime{"OffsetTime"};
inline constexpr QLatin1StringView offsetTimeOriginal{"OffsetTimeOriginal"};
inline constexpr QLatin1StringView offsetTimeDigitized{"OffsetTimeDigitized"};
inline constexpr QLatin1StringView subsecTimeOriginal{"SubsecTimeOriginal"};
inline constexpr QLatin1StringView lensModel{"LensModel"}; // also in {ExifAux}
inline constexpr QLatin1StringView lensMake{"LensMake"};
inline constexpr QLatin1StringView fNumber{"FNumber"};
inline constexpr QLatin1StringView isoSpeedRatings{"ISOSpeedRatings"};
inline constexpr QLatin1StringView isoSpeed{"ISOSpeed"};
inline constexpr QLatin1StringView recommendedExposureIndex{"RecommendedExposureIndex"};
inline constexpr QLatin1StringView apertureValue{"ApertureValue"};
inline constexpr QLatin1StringView focalLength{"FocalLength"};
inline constexpr QLatin1StringView focalLenIn35mmFilm{"FocalLenIn35mmFilm"};
inline constexpr QLatin1StringView exposureTime{"ExposureTime"};
inline constexpr QLatin1StringView exposureBiasValue{"ExposureBiasValue"};
inline constexpr QLatin1StringView exposureProgram{"ExposureProgram"};
inline constexpr QLatin1StringView meteringMode{"MeteringMode"};
inline constexpr QLatin1StringView flash{"Flash"};
inline constexpr QLatin1StringView whiteBalance{"WhiteBalance"};
inline constexpr QLatin1StringView colorSpace{"ColorSpace"};
inline constexpr QLatin1StringView pixelXDimension{"PixelXDimension"};
inline constexpr QLatin1StringView pixelYDimension{"PixelYDimension"};
inline constexpr QLatin1StringView userComment{"UserComment"};
inline constexpr QLatin1StringView bodySerialNumber{"BodySerialNumber"};

// {TIFF} (also `orientation`)
inline constexpr QLatin1StringView dateTime{"DateTime"};
inline constexpr QLatin1StringView make{"Make"};
inline constexpr QLatin1StringView model{"Model"};
inline constexpr QLatin1StringView software{"Software"};

// {GPS}
inline constexpr QLatin1StringView latitude{"Latitude"};
inline constexpr QLatin1StringView latitudeRef{"LatitudeRef"};
inline constexpr QLatin1StringView longitude{"Longitude"};
inline constexpr QLatin1StringView longitudeRef{"LongitudeRef"};
inline constexpr QLatin1StringView altitude{"Altitude"};
inline constexpr QLatin1StringView altitudeRef{"AltitudeRef"};

// {ExifAux} (also `lensModel`)
inline constexpr QLatin1StringView serialNumber{"SerialNumber"};

// {IPTC}
inline constexpr QLatin1StringView starRating{"StarRating"};

// {MakerCanon}
inline constexpr QLatin1StringView firmwareVersion{"FirmwareVersion"};

} // namespace exifPropertyKeys

} // namespace kestrum
