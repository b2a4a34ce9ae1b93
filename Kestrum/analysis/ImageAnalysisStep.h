#pragma once

#include "Kestrum/analysis/PixelBuffer.h"
#include "Kestrum/core/OptionSet.h"

#include <QImage>
#include <QString>

#include <any>
#include <optional>
#include <typeindex>

namespace kestrum {

// What a step needs a pass to prepare for it.
struct ImageAnalysisRequirements : OptionSet<ImageAnalysisRequirements> {
    using OptionSet::OptionSet;
    // A pixel buffer of the working image, at most the pass's dimension.
    static const ImageAnalysisRequirements pixelBuffer;
    // A grayscale buffer of that pixel buffer (which it makes too).
    static const ImageAnalysisRequirements grayscale;
    // The working image scaled down to the pass's dimension when larger.
    static const ImageAnalysisRequirements scaledImage;
};
inline constexpr ImageAnalysisRequirements ImageAnalysisRequirements::pixelBuffer{1};
inline constexpr ImageAnalysisRequirements ImageAnalysisRequirements::grayscale{2};
inline constexpr ImageAnalysisRequirements ImageAnalysisRequirements::scaledImage{4};

// What every step of a pass receives, shared read-only by all of them.
struct ImageAnalysisContext {
    QImage originalImage; // the working image
    std::optional<PixelBuffer> pixelBuffer;
    std::optional<GrayscaleBuffer> grayscale;
};

// One analysis step. A step keeps no state between calls; the pass files
// its result by the step's concrete type (ImageAnalysisResults::store).
class ImageAnalysisStep {
public:
    virtual ~ImageAnalysisStep() = default;

    virtual ImageAnalysisRequirements requirements() const = 0;
    // The concrete type's name, as logged ("HistogramStep").
    virtual QString stepName() const = 0;
    std::type_index stepType() const { return typeid(*this); }

    // The step's result, or an empty value when it produced nothing. Never
    // throws; may run on any thread, at the same time as other steps.
    virtual std::any execute(const ImageAnalysisContext& context) const = 0;
};

} // namespace kestrum
