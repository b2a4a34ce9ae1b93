#pragma once

#include "Kestrum/model/XMPWritePlacement.h"
#include "Kestrum/model/XMPWritePolicy.h"

#include <QString>

#include <vector>

namespace kestrum {

// One place an item's XMP metadata is written to: into the file itself
// (`embedded`) or into the item's sidecar file (`sidecar`).
struct XMPWriteTarget {
    QString path; // standardized
    XMPWritePlacement placement;

    // One of the item's files, as a metadata update sees it.
    struct ItemFile {
        QString path;
        bool isUserImmutable = false; // the file is locked
    };

    // The targets of one item's metadata under `policy`, without duplicate
    // paths, in the order of `files`:
    // 1. a JPEG or HEIF file placed `embedded`: the file itself, unless it
    //    is locked, then the sidecar;
    // 2. a DNG file placed `embedded`: the file itself;
    // 3. any other image, RAW or video file: the sidecar, when the policy
    //    uses the sidecar as fallback;
    // 4. XMP sidecars, companion files and files of no known kind add
    //    nothing;
    // 5. the sidecar, when something is embedded and the policy writes the
    //    sidecar alongside;
    // 6. the existing sidecar, when there is any target at all.
    // The sidecar is the item's existing XMP file (extension "xmp" in any
    // case), else `itemBasePath` (the item's folder and base name) with
    // ".xmp" appended. Empty when nothing can be written: the update then
    // fails with noTargetMessage().
    static std::vector<XMPWriteTarget> choose(const std::vector<ItemFile>& files, const QString& itemBasePath,
                                              const XMPWritePolicy& policy);

    // "No writable XMP target was found"
    static QString noTargetMessage();

    friend bool operator==(const XMPWriteTarget&, const XMPWriteTarget&) = default;
};

} // namespace kestrum
