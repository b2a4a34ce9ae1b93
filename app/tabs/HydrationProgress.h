#pragma once

#include <QString>
#include <QtGlobal>

namespace vantrel {

// How far a tab's metadata loading (or rename run) has come.
struct HydrationProgress {
    QString title;
    qint64 completed = 0;
    qint64 total = 0;

    friend bool operator==(const HydrationProgress&, const HydrationProgress&) = default;
};

} // namespace vantrel
