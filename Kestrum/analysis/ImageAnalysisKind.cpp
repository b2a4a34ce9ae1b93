#include "Kestrum/analysis/ImageAnalysisKind.h"

#include <bit>
#include <cstdint>

namespace kestrum {

namespace {

QString analysisKindStableKey(ImageAnalysisKind::Case kind, const std::optional<FocusPeakingConfig>& config)
{
    switch (kind) {
    case ImageAnalysisKind::Case::histogram:
        return QStringLiteral("histogram");
    case ImageAnalysisKind::Case::exposureWarning:
        return QStringLiteral("exposureWarning");
    case ImageAnalysisKind::Case::subjectDetection:
        return QStringLiteral("subjectDetection");
    case ImageAnalysisKind::Case::focusPeaking:
        break;
    }
    const auto bits = std::bit_cast<std::uint32_t>(config->threshold);
    return QStringLiteral("focusPeaking:%1:%2").arg(QString::number(bits), toString(config->color));
}

} // namespace

ImageAnalysisKind::ImageAnalysisKind(Case kind, std::optional<FocusPeakingConfig> config)
    : case_(kind), config_(config), stableKey_(analysisKindStableKey(kind, config))
{
}

} // namespace kestrum
