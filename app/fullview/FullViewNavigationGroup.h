#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>

#include <vector>

namespace vantrel {

// One group the full view can jump between: a section of the tab's grid
// restricted to the items the full view pages through.
struct FullViewNavigationGroup {
    QString id;
    QString title;
    std::vector<kestrum::CullableRef> memberRefs;

    friend bool operator==(const FullViewNavigationGroup&, const FullViewNavigationGroup&) = default;
};

} // namespace vantrel
