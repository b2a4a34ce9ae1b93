#include "Kestrum/model/BaseNameResolution.h"

#include <QLocale>

namespace kestrum {

namespace {

BaseNameResolution resolved(const QString& requested, QString name)
{
    return {requested, std::move(name), std::nullopt};
}

// The first free name of `base`, base S 1, base S 2, … (no upper bound: a
// finite number of names is ever taken).
QString firstFreeNumbered(const QString& base, QStringView separator, const BaseNameTakenCheck& isTaken)
{
    if (!isTaken(base))
        return base;
    for (qint64 counter = 1;; ++counter) {
        QString candidate = base + separator.toString() + QString::number(counter);
        if (!isTaken(candidate))
            return candidate;
    }
}

BaseNameResolution resolve(const QString& requested, NameCollisionPolicy policy, QStringView separator,
                           const BaseNameTakenCheck& isTaken, const std::function<QString()>& timestamp)
{
    switch (policy) {
    case NameCollisionPolicy::overwrite:
        return resolved(requested, requested);
    case NameCollisionPolicy::skip:
        if (auto taken = isTaken(requested))
            return {requested, std::nullopt, std::move(taken)};
        return resolved(requested, requested);
    case NameCollisionPolicy::appendNumber:
        return resolved(requested, firstFreeNumbered(requested, separator, isTaken));
    case NameCollisionPolicy::appendTimestamp:
        if (!isTaken(requested))
            return resolved(requested, requested);
        return resolved(requested,
                        firstFreeNumbered(requested + separator.toString() + timestamp(), separator, isTaken));
    }
    return resolved(requested, requested);
}

} // namespace

BaseNameResolution resolveBaseName(const QString& requested, NameCollisionPolicy policy, QStringView separator,
                                   const BaseNameTakenCheck& isTaken, const RequestClock& clock)
{
    return resolve(requested, policy, separator, isTaken, [&] { return collisionTimestamp(clock()); });
}

BaseNameResolution resolveBaseNameWithTimestamp(const QString& requested, NameCollisionPolicy policy,
                                                QStringView separator, const BaseNameTakenCheck& isTaken,
                                                const QString& timestamp)
{
    return resolve(requested, policy, separator, isTaken, [&] { return timestamp; });
}

QString collisionTimestamp(const QDateTime& time)
{
    // The C locale gives ASCII digits whatever the user's locale is.
    return QLocale::c().toString(time.toUTC(), u"yyyyMMdd'T'HHmmss'Z'");
}

QDateTime currentRequestTime()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace kestrum
