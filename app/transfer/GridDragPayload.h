#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

namespace vantrel {

// One dragged grid item: the tab it comes from, its item reference, the
// kind of its source endpoint, whether the source lets it be moved, and,
// when the grid shows RAW and non-RAW files apart, the dragged files' refs.
struct GridDragPayload {
    QUuid sourceTabID;
    QString cullableRefRawValue;
    QString sourceKind;
    bool allowsMove = false;
    QStringList selectedAssetRefs;

    friend bool operator==(const GridDragPayload&, const GridDragPayload&) = default;
};

} // namespace vantrel
