#pragma once

#include "Kestrum/core/Json.h"
#include "Kestrum/model/MediaEndpointKind.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vantrel {

// One dragged grid or list item: the tab it comes from, its item reference,
// the kind of its source endpoint, whether the source lets it be moved away,
// and, when the drag is limited to some of the item's files, those files'
// asset refs (absent when the whole item is dragged).
//
// Travels as one compact JSON object under `mimeType`, keys in this order:
// "sourceTabID", "cullableRefRawValue", "sourceKind", "allowsMove" and, only
// when present, "selectedAssetRefs".
struct GridDragPayload {
    static inline const QString mimeType = QStringLiteral("com.brenvik.Vantrel.grid-cullable");

    QUuid sourceTabID;
    QString cullableRefRawValue;
    kestrum::MediaEndpointKind sourceKind = kestrum::MediaEndpointKind::filesystem;
    bool allowsMove = false;
    std::optional<QStringList> selectedAssetRefs;

    friend bool operator==(const GridDragPayload&, const GridDragPayload&) = default;

    QByteArray encoded() const;
    // Nothing when the bytes are not a payload: not JSON, one of the first
    // four keys missing or of the wrong shape, or an unknown source kind.
    // Other keys are ignored; a null "selectedAssetRefs" counts as absent.
    static std::optional<GridDragPayload> decoded(const QByteArray& bytes);
};

void from_json(const kestrum::Json& json, GridDragPayload& payload);

// Feeds all five fields.
inline size_t qHash(const GridDragPayload& payload, size_t seed = 0) noexcept
{
    return qHashMulti(seed, payload.sourceTabID, payload.cullableRefRawValue, payload.sourceKind, payload.allowsMove,
                      payload.selectedAssetRefs.has_value(),
                      payload.selectedAssetRefs
                          ? qHashRange(payload.selectedAssetRefs->begin(), payload.selectedAssetRefs->end())
                          : size_t(0));
}

} // namespace vantrel

template <> struct std::hash<vantrel::GridDragPayload> {
    size_t operator()(const vantrel::GridDragPayload& payload) const noexcept { return vantrel::qHash(payload); }
};
