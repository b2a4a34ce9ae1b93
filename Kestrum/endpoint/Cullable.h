#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/model/SharedVector.h"

#include <QString>

#include <optional>

namespace kestrum {

// One item as the user culls it: the files that belong together (a RAW
// file, the JPEG beside it, its XMP sidecar, another program's settings).
struct Cullable {
    CullableRef ref;
    std::optional<QString> baseName; // the file name without extension its files share
    // In the order the endpoint listed them. Copies of an item share one
    // list of files until one of them is changed (SharedVector.h).
    SharedVector<MediaAsset> assets;

    // Locked when any asset other than a sidecar (XMP, companion) is locked.
    bool isUserImmutable() const;

    // The sum of every asset's size, sidecars included; nothing when there
    // are no assets, when any size is unknown, or when the sum overflows.
    std::optional<qint64> totalByteSize() const;

    // The label of the first non-sidecar asset that has one (1 to 7), the
    // assets taken processed first, then RAW, video, thumbnail, unsupported,
    // and by name (case-insensitively) within a kind.
    FinderLabel finderLabel() const;

    // `ref` exactly, `baseName` by canonical equivalence, assets in order.
    friend bool operator==(const Cullable& a, const Cullable& b);
};

} // namespace kestrum
