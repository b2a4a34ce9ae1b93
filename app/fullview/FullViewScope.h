#pragma once

#include "Kestrum/model/CullableRef.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/fullview/FullViewNavigationGroup.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

// What the full view shows: the tab it was opened on, the item it is
// focused on and the presentation (RAW or processed representation) of
// that item; the items it pages through in order, the groups it can jump
// between and the snapshot of their presentations (compared by identity),
// and a counter that grows whenever the navigation changes.
struct FullViewScope {
    FullViewScope() = default;
    FullViewScope(QUuid tab, std::optional<kestrum::CullableRef> focused, std::optional<QString> presentationID = {})
        : tabID(tab), focusedRef(std::move(focused)), focusedPresentationID(std::move(presentationID))
    {
    }

    QUuid tabID;
    std::optional<kestrum::CullableRef> focusedRef;
    std::optional<QString> focusedPresentationID;
    std::vector<kestrum::CullableRef> orderedRefs;
    std::vector<FullViewNavigationGroup> navigationGroups;
    std::shared_ptr<const BrowserSnapshot> presentationSnapshot;
    qint64 navigationVersion = 0;

    friend bool operator==(const FullViewScope&, const FullViewScope&) = default;
};

} // namespace vantrel
