#pragma once

#include <QString>
#include <QUuid>

#include <chrono>

namespace kestrum {

// The run identifier of a hydration or detail read in the session log: the
// first 8 characters of a new UUID's text, upper case.
inline QString newHydrationRunIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
}

// Milliseconds since `start`.
inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000.0;
}

// Milliseconds as the log writes them, with one decimal ("12.3").
inline QString millisecondsText(double milliseconds)
{
    return QString::asprintf("%.1f", milliseconds);
}

// Milliseconds since `start` as the log writes them.
inline QString elapsedMillisecondsText(std::chrono::steady_clock::time_point start)
{
    return millisecondsText(millisecondsSince(start));
}

} // namespace kestrum
