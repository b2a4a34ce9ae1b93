#pragma once

// Logging categories are named "<subsystem>.<category>":
//
//     KESTRUM_LOGGING_CATEGORY(lcMediaSession, KESTRUM_LOG_SUBSYSTEM_ENGINE, "MediaSession")
//
// declares and defines `lcMediaSession()` in a .cpp file (use
// KESTRUM_DECLARE_LOGGING_CATEGORY in a header to share it). Values that
// identify the user's files or accounts are logged through privateValue(),
// which prints a short stable hash instead of the text.

#include <QLoggingCategory>
#include <QString>

namespace kestrum::log {

#define KESTRUM_LOG_SUBSYSTEM_ENGINE "com.brenvik.kestrumv2"
#define KESTRUM_LOG_SUBSYSTEM_APP "com.brenvik.Vantrel"
#define KESTRUM_LOG_SUBSYSTEM_PERSISTENCE "com.brenvik.VantrelPersistence"

// "<private:1a2b3c4d>" — the first 8 hex digits of the text's SHA-256.
QString privateValue(QStringView text);

} // namespace kestrum::log

#define KESTRUM_LOGGING_CATEGORY(function, subsystem, category) \
    Q_LOGGING_CATEGORY(function, subsystem "." category)

#define KESTRUM_DECLARE_LOGGING_CATEGORY(function) Q_DECLARE_LOGGING_CATEGORY(function)
