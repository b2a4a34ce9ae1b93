#include "Kestrum/analysis/HistogramData.h"

#include <algorithm>

namespace kestrum {

const HistogramData& HistogramData::empty()
{
    static const HistogramData zeros{std::vector<float>(256, 0.0f), std::vector<float>(256, 0.0f),
                                     std::vector<float>(256, 0.0f)};
    return zeros;
}

std::vector<float> HistogramData::luminance() const
{
    const std::size_t count = std::min({red.size(), green.size(), blue.size()});
    std::vector<float> luma(count);
    for (std::size_t i = 0; i < count; ++i)
        luma[i] = 0.114f * blue[i] + (0.587f * green[i] + 0.299f * red[i]);
    return luma;
}

} // namespace kestrum
