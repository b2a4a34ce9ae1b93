#pragma once

#include "Kestrum/model/CullableRef.h"
#include "app/browser/BrowserItemID.h"

#include <QString>

#include <vector>

namespace vantrel {

// One section of a tab's grid: its entries in display order and their refs.
struct BrowserSection {
    QString id;
    QString title;
    std::vector<BrowserItemID> itemIDs;
    std::vector<kestrum::CullableRef> itemRefs;

    friend bool operator==(const BrowserSection&, const BrowserSection&) = default;
};

} // namespace vantrel
