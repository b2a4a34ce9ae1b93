#pragma once

#include "persistence/DatabaseRow.h"

#include <QUuid>

namespace vantrel::persistence {

// Reads a record's UUID column: its hyphenated text in either letter case,
// or the 16 raw bytes older writers stored. Anything else throws
// kestrum::DecodingError naming the column.
QUuid readRecordIdentifier(const DatabaseRow& row, const QString& column);

} // namespace vantrel::persistence
