#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vantrel {

// The time gaps automatic stacking offers, in the order shown.
enum class AutoStackTimeGap {
    oneSecond,
    twoSeconds,
    fiveSeconds,
    tenSeconds,
    thirtySeconds,
    oneMinute,
    fiveMinutes,
    tenMinutes
};

inline constexpr std::array<AutoStackTimeGap, 8> allAutoStackTimeGaps{
    AutoStackTimeGap::oneSecond,   AutoStackTimeGap::twoSeconds,    AutoStackTimeGap::fiveSeconds,
    AutoStackTimeGap::tenSeconds,  AutoStackTimeGap::thirtySeconds, AutoStackTimeGap::oneMinute,
    AutoStackTimeGap::fiveMinutes, AutoStackTimeGap::tenMinutes};

// The gap in seconds; it identifies the case.
double autoStackTimeGapInterval(AutoStackTimeGap gap);
// "1 second", "2 seconds", … "10 minutes".
QString autoStackTimeGapTitle(AutoStackTimeGap gap);
// The case of an interval; none for an interval no case has.
std::optional<AutoStackTimeGap> autoStackTimeGapForInterval(double seconds);

} // namespace vantrel
