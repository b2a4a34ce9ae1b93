#pragma once

#include <QString>
#include <QUuid>

namespace vantrel {

// A request to focus one IPTC field of the editor.
struct IPTCFocusRequest {
    QUuid id;
    QString fieldKey;

    friend bool operator==(const IPTCFocusRequest&, const IPTCFocusRequest&) = default;
};

} // namespace vantrel
