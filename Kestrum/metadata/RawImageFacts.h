#pragma once

#include "Kestrum/metadata/EXIFColorSpace.h"

#include <QString>

#include <optional>

namespace kestrum {

struct EXIFData;

// What LibRaw reports about a RAW file from its metadata alone (nothing is
// unpacked or decoded): the output size, the shutter time and the EXIF
// colour space.
struct RawImageFacts {
    qint64 width = 0;
    qint64 height = 0;
    double shutterSeconds = 0;
    std::optional<EXIFColorSpace> colorSpace{}; // sRGB or Adobe RGB only

    // Lays the facts over EXIF values read from the file. Only when both
    // dimensions are non-zero: the size replaces the file's, a positive
    // shutter time replaces `exposureTime`, and an sRGB or Adobe RGB space
    // replaces a colour space that was absent or uncalibrated (a file that
    // declared sRGB or Adobe RGB keeps it).
    void applyTo(EXIFData& data) const;

    friend bool operator==(const RawImageFacts&, const RawImageFacts&) = default;
};

// Opens the file at `localPath` with LibRaw; nothing when LibRaw cannot
// open it (not a RAW file, unreadable, missing). Safe on any thread.
std::optional<RawImageFacts> readRawImageFacts(const QString& localPath);

} // namespace kestrum
