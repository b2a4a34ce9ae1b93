#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// A running activity as the sidebar and the status bars show it; without
// counts it is drawn as indeterminate.
struct RunningActivityProgress {
    QString title;
    std::optional<qint64> completed;
    std::optional<qint64> total;

    friend bool operator==(const RunningActivityProgress&, const RunningActivityProgress&) = default;
};

} // namespace vantrel
