#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// Why bookmark data could not be made for a location or resolved back to one.
class ScopedURLBookmarkError : public Error {
public:
    enum class Kind {
        invalidBookmark, // the bytes are no bookmark, or one of a format this build does not read
        notLocalFile,    // only local file locations can be bookmarked
        fileNotFound,    // nothing exists at the location (deleted, moved or not mounted)
        fileUnreadable,  // the location exists but its identity could not be read
    };

    ScopedURLBookmarkError(Kind kind, QString path = {}, QString reason = {});

    QString message() const override;

    Kind kind;
    QString path;   // the location concerned, when known
    QString reason; // the system's explanation for fileUnreadable
};

} // namespace kestrum
