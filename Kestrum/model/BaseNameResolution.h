#pragma once

#include "Kestrum/model/NameCollisionPolicy.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrum {

// The base name a request ends up with under its collision policy: the
// resolved name, or nothing when a `skip` request found its name taken.
struct BaseNameResolution {
    QString requestedBaseName;
    std::optional<QString> resolvedBaseName; // nothing: skipped
    // For a skipped request: the name that was found taken (a file name, or
    // the base name when another request holds it).
    std::optional<QString> takenName;

    bool isSkipped() const { return !resolvedBaseName.has_value(); }
    // Resolved to another name than the requested one (appendNumber,
    // appendTimestamp): the caller reports adjustedNameForCollision.
    bool isAdjusted() const { return resolvedBaseName && *resolvedBaseName != requestedBaseName; }

    friend bool operator==(const BaseNameResolution&, const BaseNameResolution&) = default;
};

// Tells whether a candidate base name is taken: the taken name, or nothing
// when the candidate is free.
using BaseNameTakenCheck = std::function<std::optional<QString>(const QString& candidate)>;

// Gives the time of a request; asked at most once per resolution.
using RequestClock = std::function<QDateTime()>;

// The separator between a base name and what a collision policy appends:
// "-" on local folders, "_" on FTP servers.
inline constexpr QStringView filesystemCollisionSeparator = u"-";
inline constexpr QStringView ftpCollisionSeparator = u"_";

// Resolves `requested` under `policy`, with S the separator:
// - skip: `requested` when free, else skipped;
// - appendNumber: the first free of requested, requested S 1, requested S 2, …;
// - appendTimestamp: requested when free, else requested S T, then
//   requested S T S 1, requested S T S 2, … with T the request time
//   (collisionTimestamp), taken from `clock` once, only when needed;
// - overwrite: `requested`, without asking `isTaken`.
BaseNameResolution resolveBaseName(const QString& requested, NameCollisionPolicy policy, QStringView separator,
                                   const BaseNameTakenCheck& isTaken, const RequestClock& clock);

// As resolveBaseName, with the timestamp text T of appendTimestamp given by
// the caller instead of read from a clock.
BaseNameResolution resolveBaseNameWithTimestamp(const QString& requested, NameCollisionPolicy policy,
                                                QStringView separator, const BaseNameTakenCheck& isTaken,
                                                const QString& timestamp);

// `time` in UTC as "yyyyMMdd'T'HHmmss'Z'" with Gregorian calendar digits
// ("20240501T123045Z").
QString collisionTimestamp(const QDateTime& time);

// The system clock.
QDateTime currentRequestTime();

} // namespace kestrum
