#pragma once

#include "app/browser/BrowserItemID.h"

#include <QSet>

#include <optional>

namespace vantrel {

// A tab's selection: the selected entries and the anchor from which the tab
// takes its focused item (a member of `itemIDs` wherever the store builds it).
struct BrowserSelection {
    QSet<BrowserItemID> itemIDs;
    std::optional<BrowserItemID> anchorID;

    friend bool operator==(const BrowserSelection&, const BrowserSelection&) = default;
};

} // namespace vantrel
