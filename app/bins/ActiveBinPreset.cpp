#include "app/bins/ActiveBinPreset.h"

#include "persistence/stores/BinPresetStore.h"

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(activeBinPresetLog, "com.brenvik.Vantrel.BinPresets")

} // namespace

std::optional<persistence::BinPresetRecord>
ActiveBinPreset::activeRecord(const std::optional<persistence::VantrelStore>& store)
{
    if (!store || !store->binPresets)
        return std::nullopt;
    return store->binPresets->activePreset();
}

std::optional<ActiveBinPreset> ActiveBinPreset::load(const std::optional<persistence::VantrelStore>& store)
{
    std::optional<persistence::BinPresetRecord> record = activeRecord(store);
    if (!record)
        return std::nullopt;
    try {
        BinPresetConfiguration configuration =
            nlohmann::json::parse(record->configurationData.toStdString()).get<BinPresetConfiguration>();
        return ActiveBinPreset{std::move(*record), std::move(configuration)};
    } catch (const std::exception& error) {
        qCWarning(activeBinPresetLog) << "unreadable bin preset configuration:" << error.what();
        return std::nullopt;
    }
}

} // namespace vantrel
