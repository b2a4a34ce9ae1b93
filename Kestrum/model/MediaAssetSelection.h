#pragma once

#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/model/MediaAssetKind.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

// Which of an item's files an operation acts on. Known inside operations as
// MediaEndpointOperation::MediaAssetSelection.
//
// `fileExtensions` holds extensions without a dot; they are matched as
// stored against the asset's extension lower-cased, so callers put
// lower-case extensions in the set ("JPG" in the set matches nothing).
class MediaAssetSelection {
public:
    enum class Kind { kind, kinds, fileExtensions, all };

    // The assets of exactly that kind.
    static MediaAssetSelection kind(MediaAssetKind assetKind);
    // The assets whose kind is in the set.
    static MediaAssetSelection kinds(QSet<MediaAssetKind> assetKinds);
    // The assets whose extension, lower-cased, is in the set.
    static MediaAssetSelection fileExtensions(const QSet<QString>& extensions);
    // Every asset.
    static MediaAssetSelection all();

    Kind kind() const { return kind_; }
    // The payload of `kind`; nothing for the other cases.
    std::optional<MediaAssetKind> assetKind() const;
    // The payload of `kinds`; for `kind` the set of its one kind; empty for
    // the other cases.
    const QSet<MediaAssetKind>& assetKinds() const { return kinds_; }
    // The payload of `fileExtensions`; empty for the other cases.
    const QSet<QString>& extensions() const { return extensions_; }

    // Whether a file of that kind and extension is selected. An absent
    // extension is never selected by `fileExtensions`.
    bool selects(MediaAssetKind assetKind, const std::optional<QString>& fileExtension) const;
    bool selects(const MediaAsset& asset) const { return selects(asset.kind, asset.fileExtension); }

    // The selected assets, in the order of `assets`.
    std::vector<MediaAsset> selectedAssets(const std::vector<MediaAsset>& assets) const;

    // Same case and equal payload; sets compare as sets, extensions by
    // canonical equivalence.
    friend bool operator==(const MediaAssetSelection&, const MediaAssetSelection&) = default;

private:
    explicit MediaAssetSelection(Kind kind) : kind_(kind) {}

    Kind kind_;
    QSet<MediaAssetKind> kinds_; // `kind` keeps its one kind here as well
    QSet<QString> extensions_;   // in composed normal form
};

} // namespace kestrum
