#pragma once

// Reads the EXIF values of a still image into an EXIFData: capture dates
// with their UTC offsets, camera and lens, exposure, GPS position, pixel
// size, orientation, software, body serial number, star rating and user
// comment. Only the metadata of the first image of a file is read; pixels
// are never decoded. RAW files also get LibRaw's output size, shutter time
// and colour space.
//
// Only files whose extension makes them `raw` or `processed` assets are
// read; any other kind gives nothing without opening the file. No function
// throws: an unreadable file gives nothing, an unreadable value an absent
// field. Every call works on objects of its own, so calls may run on any
// thread at the same time.

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/EXIFProperties.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kestrum::EXIFReader {

// The EXIF values of the local file `fileURL` names; nothing when it is not
// a readable image.
std::optional<EXIFData> readEXIF(const QUrl& fileURL);

// The EXIF values from the leading bytes of a file with `pathExtension`
// (`isComplete` says whether the bytes are the whole file). A header cut
// before the metadata gives fewer fields or nothing. No RAW file is opened
// for these, but the CR3 maker-note fallback for `software` applies.
std::optional<EXIFData> readEXIFFromHeaderData(QByteArrayView headerBytes, const QString& pathExtension,
                                               bool isComplete);

// The orientation of the local file `fileURL` names: nothing when it is not
// a readable image, `unknown` when it records no valid orientation.
std::optional<EXIFData::Orientation> readOrientation(const QUrl& fileURL);

// Turns the keyed metadata of a file (EXIFProperties.h) into EXIFData;
// nothing only when `pathExtension` is of a kind other than `raw` or
// `processed`. With a file URL, RAW files are enriched from the file through
// LibRaw and CR3 files without Software take the Canon firmware version.
std::optional<EXIFData> parseProperties(const EXIFProperties& properties, QStringView pathExtension,
                                        const std::optional<QUrl>& fileURL = std::nullopt);

// The instant of an EXIF ("2024:05:06 14:03:22") or ISO-style
// ("2024-05-06T14:03:22") date text followed by its offset text ("+02:00").
// Without an offset (missing or empty) the date is read in the machine's
// current time zone. Nothing for a missing or empty date, and for any text
// that does not read in full; there is no second attempt with another form
// or without the offset. The result is in UTC.
std::optional<QDateTime> parseDate(const std::optional<QString>& dateText, const std::optional<QString>& offsetText);

} // namespace kestrum::EXIFReader
