#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace vantrel::persistence {

// A failure around the database file itself: its folder can't be found or
// created, or a file can't be removed or moved aside.
class DatabaseFileError : public kestrum::Error {
public:
    enum class Kind { folderUnavailable, removalFailed, setAsideFailed };

    DatabaseFileError(Kind kind, QString path, QString detail = {});

    QString message() const override;

    Kind kind;
    QString path;
    QString detail;
};

} // namespace vantrel::persistence
