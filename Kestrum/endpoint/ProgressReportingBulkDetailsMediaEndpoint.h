#pragma once

#include "Kestrum/endpoint/BulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/BulkDetailsReadProgress.h"

#include <functional>

namespace kestrum {

// Called by a bulk read with each progress report; the read waits for it
// to return, so its work delays the read.
using BulkDetailsProgressHandler = std::function<void(const BulkDetailsReadProgress&)>;

// A bulk read that reports its progress. Its last report, made after the
// batch is complete and before the call returns, has `completed` and
// `total` equal to the number of refs passed, `returnedCount` the number of
// values and `failedCount` the number of failures.
class ProgressReportingBulkDetailsMediaEndpoint : public BulkDetailsMediaEndpoint {
public:
    ~ProgressReportingBulkDetailsMediaEndpoint() override = default;

    using BulkDetailsMediaEndpoint::loadDetails;
    virtual MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                                ImageAssetPreference assetPreference,
                                                                const BulkDetailsProgressHandler& progress,
                                                                std::stop_token stop) = 0;
};

} // namespace kestrum
