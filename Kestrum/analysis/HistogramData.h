#pragma once

#include <vector>

namespace kestrum {

// The red, green and blue histograms of an image: as the histogram step
// makes them, 256 bins each, bin i holding the fraction of pixels whose
// channel value is i.
struct HistogramData {
    std::vector<float> red;
    std::vector<float> green;
    std::vector<float> blue;

    // Three arrays of 256 zeros, made once.
    static const HistogramData& empty();

    // Rec. 601 luma of the bins, as long as the shortest array:
    // 0.114 × blue + (0.587 × green + 0.299 × red), in single precision.
    std::vector<float> luminance() const;

    friend bool operator==(const HistogramData&, const HistogramData&) = default;
};

} // namespace kestrum
