#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace vantrel::persistence {

// A failure reported by SQLite: opening a file, preparing or running a
// statement, a constraint, a backup. `resultCode` is SQLite's extended
// result code; `statement` the SQL text that failed, when there was one.
class DatabaseError : public kestrum::Error {
public:
    DatabaseError(int resultCode, QString sqliteMessage, QString statement = {});

    // "SQLite error 19: UNIQUE constraint failed: t.id - while executing `…`"
    QString message() const override;

    // The primary result code (the low byte of the extended one).
    int primaryResultCode() const { return resultCode & 0xff; }

    int resultCode;
    QString sqliteMessage;
    QString statement;
};

} // namespace vantrel::persistence
