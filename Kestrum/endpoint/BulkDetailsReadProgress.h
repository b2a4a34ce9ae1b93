#pragma once

#include <QtGlobal>

namespace kestrum {

// One progress report of a bulk read of item details. An item that ended
// without details and without a failure counts only in `completed`, so
// `completed` may exceed `returnedCount + failedCount`. Successive reports of
// one read never decrease.
struct BulkDetailsReadProgress {
    qint64 completed = 0;     // requested items whose read has ended, however it ended
    qint64 total = 0;         // items requested
    qint64 returnedCount = 0; // items whose details were obtained so far
    qint64 failedCount = 0;   // items whose read failed so far

    friend bool operator==(const BulkDetailsReadProgress&, const BulkDetailsReadProgress&) = default;
};

} // namespace kestrum
