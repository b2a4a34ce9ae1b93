#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>
#include <QString>

#include <optional>
#include <set>

namespace kestrum {

// The colour a focus-peaking mask paints its marks in; stored by case name.
KESTRUM_ENUM(FocusPeakingColor, red, green, blue, yellow, white, magenta)

inline size_t qHash(FocusPeakingColor color, size_t seed = 0) noexcept
{
    return qHash(toString(color), seed);
}

// The settings of one focus-peaking analysis. Thresholds compare as numbers
// (0.0 equals -0.0, NaN equals nothing).
struct FocusPeakingConfig {
    float threshold;
    FocusPeakingColor color;

    friend bool operator==(const FocusPeakingConfig&, const FocusPeakingConfig&) = default;
};

inline size_t qHash(const FocusPeakingConfig& config, size_t seed = 0) noexcept
{
    const float threshold = config.threshold == 0.0f ? 0.0f : config.threshold;
    return qHashMulti(seed, threshold, toString(config.color));
}

// One analysis an image can be asked for. A kind is identified by its
// stable key: equality, hashing and ordering go through that text alone,
// so focus peaking with -0.0 is a different kind from focus peaking with
// 0.0 although the two configs are equal.
class ImageAnalysisKind {
public:
    enum class Case { histogram, exposureWarning, subjectDetection, focusPeaking };

    static ImageAnalysisKind histogram() { return ImageAnalysisKind(Case::histogram, std::nullopt); }
    static ImageAnalysisKind exposureWarning() { return ImageAnalysisKind(Case::exposureWarning, std::nullopt); }
    static ImageAnalysisKind subjectDetection() { return ImageAnalysisKind(Case::subjectDetection, std::nullopt); }
    static ImageAnalysisKind focusPeaking(FocusPeakingConfig config)
    {
        return ImageAnalysisKind(Case::focusPeaking, config);
    }

    Case kind() const { return case_; }
    // Present for focusPeaking only.
    const std::optional<FocusPeakingConfig>& focusPeakingConfig() const { return config_; }

    // "histogram", "exposureWarning", "subjectDetection", or "focusPeaking:"
    // with the threshold's 32-bit pattern as an unsigned decimal, ":" and
    // the colour's name ("focusPeaking:1056964608:red" for 0.5 and red).
    const QString& stableKey() const { return stableKey_; }

    friend bool operator==(const ImageAnalysisKind& a, const ImageAnalysisKind& b)
    {
        return a.stableKey_ == b.stableKey_;
    }
    // Plain text order of the stable keys: exposureWarning, the focus-peaking
    // kinds, histogram, subjectDetection.
    friend bool operator<(const ImageAnalysisKind& a, const ImageAnalysisKind& b)
    {
        return a.stableKey_ < b.stableKey_;
    }

private:
    ImageAnalysisKind(Case kind, std::optional<FocusPeakingConfig> config);

    Case case_;
    std::optional<FocusPeakingConfig> config_;
    QString stableKey_;
};

// A set of kinds, kept in stable-key order.
using ImageAnalysisKinds = std::set<ImageAnalysisKind>;

inline size_t qHash(const ImageAnalysisKind& kind, size_t seed = 0) noexcept
{
    return qHash(kind.stableKey(), seed);
}

} // namespace kestrum

template <> struct std::hash<kestrum::ImageAnalysisKind> {
    size_t operator()(const kestrum::ImageAnalysisKind& kind) const noexcept { return kestrum::qHash(kind); }
};
