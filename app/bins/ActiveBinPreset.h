#pragma once

#include "app/state/BinPresetConfiguration.h"
#include "persistence/VantrelStore.h"
#include "persistence/records/BinPresetRecord.h"

#include <optional>

namespace vantrel {

// The store's active bin preset and its decoded configuration.
struct ActiveBinPreset {
    persistence::BinPresetRecord record;
    BinPresetConfiguration configuration;

    // The active preset's record; none without a store, a preset store or an
    // active preset.
    static std::optional<persistence::BinPresetRecord>
    activeRecord(const std::optional<persistence::VantrelStore>& store);
    // The active preset with its configuration; none as above and when the
    // configuration does not decode (logged).
    static std::optional<ActiveBinPreset> load(const std::optional<persistence::VantrelStore>& store);
};

} // namespace vantrel
