#pragma once

#include "Kestrum/analysis/ImageAnalysisService.h"

#include <mutex>
#include <vector>

namespace kestrum::test {

// An analysis service that remembers what it is told to forget, call by call.
class RecordingAnalysisService : public ImageAnalysisService {
public:
    void invalidateAnalyses(const std::vector<CullableRef>& refs) override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(refs);
    }
    std::vector<std::vector<CullableRef>> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::vector<CullableRef>> calls_;
};

} // namespace kestrum::test
