#pragma once

#include <QString>

namespace kestrum {

// One item of an XMP language alternative.
struct XMPLocalizedTextItem {
    QString language; // the item's xml:lang qualifier; "x-default" for the default item
    QString value;

    friend bool operator==(const XMPLocalizedTextItem&, const XMPLocalizedTextItem&) = default;
};

} // namespace kestrum
