#pragma once

#include <QUuid>

namespace vantrel {

// A bin assignment recorded in a tab and not yet carried out.
struct PendingBinAssignment {
    QUuid presetID;
    QUuid binID;

    friend bool operator==(const PendingBinAssignment&, const PendingBinAssignment&) = default;
};

} // namespace vantrel
