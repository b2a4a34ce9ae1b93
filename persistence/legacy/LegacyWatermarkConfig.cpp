#include "persistence/legacy/LegacyWatermarkConfig.h"

namespace vantrel::persistence {

std::optional<kestrum::WatermarkConfig> LegacyWatermarkConfig::migratedWatermark() const
{
    if (imageBookmarkData)
        return std::nullopt;
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return kestrum::WatermarkConfig::fromLegacySettings(std::nullopt, std::nullopt, text, std::nullopt, std::nullopt,
                                                        fontSize, position, opacity, margin);
}

} // namespace vantrel::persistence
