#pragma once

#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetRef.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace kestrum {

// One file or resource of an item, as its endpoint listed it.
struct MediaAsset {
    // Stores every argument as passed except `fileExtension`: that is
    // normalized (normalizedFileExtension) and, when nothing is left, inferred
    // from `displayName` and then `ref.rawValue` (inferredFileExtension).
    MediaAsset(MediaAssetRef ref, MediaAssetKind kind, std::optional<QString> displayName = std::nullopt,
               const std::optional<QString>& fileExtension = std::nullopt,
               std::optional<qint64> byteSize = std::nullopt, bool isUserImmutable = false,
               QStringList finderTagNames = {}, std::optional<qint64> finderLabelNumber = std::nullopt,
               std::optional<QDateTime> creationDate = std::nullopt,
               std::optional<QDateTime> modificationDate = std::nullopt);

    // White space and line breaks trimmed from both ends, then every leading
    // "." removed; nothing when no text is left. Letter case and inner dots
    // are kept ("tar.gz").
    static std::optional<QString> normalizedFileExtension(const std::optional<QString>& extension);

    // The extension of the first of the two names that has one, normalized.
    // Each name is read as a URL reference first and, when that gives no
    // extension, as a file-system path ("shot#2.jpg": the number sign starts
    // a fragment of the URL, the path gives "jpg").
    static std::optional<QString> inferredFileExtension(const std::optional<QString>& first,
                                                        const std::optional<QString>& second);

    MediaAssetRef ref;
    MediaAssetKind kind;
    std::optional<QString> displayName;   // as the endpoint gave it, untouched
    std::optional<QString> fileExtension; // without its dot, letter case as found
    std::optional<qint64> byteSize;
    bool isUserImmutable = false;            // the file is locked
    QStringList finderTagNames;              // in the order they were read
    std::optional<qint64> finderLabelNumber; // as read; not range-checked
    std::optional<QDateTime> creationDate;
    std::optional<QDateTime> modificationDate;

    // All fields equal; texts by canonical equivalence, the reference exactly.
    friend bool operator==(const MediaAsset& a, const MediaAsset& b);
};

} // namespace kestrum
