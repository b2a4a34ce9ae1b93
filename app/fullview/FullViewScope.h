#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace vantrel {

// What the full view shows: the tab it was opened on, the item it is
// focused on and the presentation (RAW or processed representation) of
// that item.
struct FullViewScope {
    QUuid tabID;
    std::optional<kestrum::CullableRef> focusedRef;
    std::optional<QString> focusedPresentationID;

    friend bool operator==(const FullViewScope&, const FullViewScope&) = default;
};

} // namespace vantrel
