#pragma once

// The real numbers no metadata field may hold.

#include <limits>

namespace vantrel::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace vantrel::test
