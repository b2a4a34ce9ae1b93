#pragma once

#include <QString>

namespace kestrum {

// One find-and-replace request. Neither text is trimmed or otherwise
// altered: spaces and line breaks are matched and inserted as given.
struct IPTCTextReplacement {
    QString find;        // an empty text finds nothing
    QString replacement; // may be empty: matches are deleted
    bool matchCase = false;
    bool wholeWords = false; // a match must not be part of a longer word

    friend bool operator==(const IPTCTextReplacement&, const IPTCTextReplacement&) = default;
};

} // namespace kestrum
