#pragma once

#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "app/tabs/PendingRotation.h"

#include <QString>

#include <optional>

namespace vantrel {

// The id of one grid or list cell: the item's raw ref, or for one file of
// an item shown on its own, the raw ref and that file's reference.
QString makeBrowserItemIDRawValue(const QString& rawRef, const std::optional<kestrum::MediaAsset>& representation);

// The model of one cell, shared by the grid, the list and the full view.
struct MediaGridItemPresentation {
    QString id;
    kestrum::SessionCullable snapshot;
    // The file this cell stands for when RAW and non-RAW are shown apart.
    std::optional<kestrum::MediaAsset> representedAsset;
    qint64 position = 0;
    std::optional<qint64> displayIndex;
    bool isDimmedByFilterPreset = false;
    bool isAutoStackPreview = false;
    std::optional<PendingRotation> pendingRotation;
    std::optional<QString> stackID;
    bool isStackRepresentative = false;
    bool isStackExpanded = false;
    std::optional<qint64> stackPosition;
    qint64 stackCount = 0;
    // The workflow rating, 0 when absent or negative (above 5 as stored);
    // rejected below 0.
    qint64 rating = 0;
    bool isRejected = false;
    // How the cell is turned: a pending rotation's target, else the
    // orientation read for the shown file. The decoded orientation is what
    // the image data already carries: the target only once it is written.
    kestrum::EXIFData::Orientation displayOrientation = kestrum::EXIFData::Orientation::normal;
    kestrum::EXIFData::Orientation decodedOrientation = kestrum::EXIFData::Orientation::normal;

    // What a cell shows of the item.
    QString title;         // the represented file's name, else the item's display title
    QString fileTypeLabel; // "CR3+JPG", or the represented file's extension
    kestrum::FinderLabel finderLabel = kestrum::FinderLabel::none;
    bool isLocked = false;
    bool isVideoOnly = false; // a video and neither a RAW nor a processed file
    kestrum::ColorLabel colorLabel = kestrum::ColorLabel::none;
    bool isFlagged = false;
    bool isFavorite = false;
    // On every entry of a stack: its 1-based place and the member count
    // ("3/7") in an expanded stack, the count alone in a collapsed one.
    std::optional<QString> stackBadgeText;
    bool isInExpandedStack = false;

    // The cell of `item` at `position`.
    static MediaGridItemPresentation fromDisplayItem(const kestrum::StackDisplayItem& item, qint64 position,
                                                     std::optional<qint64> displayIndex, bool isDimmedByFilterPreset,
                                                     bool isAutoStackPreview,
                                                     std::optional<PendingRotation> pendingRotation,
                                                     std::optional<kestrum::MediaAsset> representedAsset);

    friend bool operator==(const MediaGridItemPresentation&, const MediaGridItemPresentation&) = default;
};

} // namespace vantrel
