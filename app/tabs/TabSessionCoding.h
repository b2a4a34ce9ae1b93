#pragma once

#include "app/tabs/TabSessionRecords.h"

#include <QByteArray>

namespace vantrel::TabSessionPersistence {

// The compact UTF-8 JSON text of the session: records write their fields in
// declaration order, optional fields only when they hold a value, variants
// as an object with one member named after the case holding {"_0": payload}
// (or {} without a payload). Throws kestrum::NonFiniteRealEncodingError when
// a filter holds a real that JSON cannot carry; nothing is produced then.
QByteArray encodeSavedSession(const SavedSession& session);

// Reads a session written by encodeSavedSession (any version: the caller
// checks it). Unknown members are ignored; any error fails the whole
// document with a TabSessionDecodingError, and so does a session beyond the
// sizes the reader accepts (hundreds of tabs, texts of kilobytes, megabytes
// in all), which fails as corrupted data before it costs time or memory.
SavedSession decodeSavedSession(const QByteArray& data);

} // namespace vantrel::TabSessionPersistence
