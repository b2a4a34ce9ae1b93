#include "persistence/stores/BinPresetStore.h"

#include "persistence/base/PersistenceLoggers.h"

namespace vantrel::persistence {

namespace {

QString binPresetListOrder()
{
    return quotedIdentifier(BinPresetRecord::Columns::createdDate) + QStringLiteral(", ") +
           quotedIdentifier(BinPresetRecord::Columns::name);
}

// Clears the flag of every stored active preset except `keep`.
void clearOtherActiveBinPresets(Database& database, const std::optional<QUuid>& keep)
{
    for (BinPresetRecord stored : fetchAllRecords<BinPresetRecord>(database)) {
        if (!stored.isActive || (keep && stored.id == *keep))
            continue;
        stored.isActive = false;
        updateExistingColumns(database, stored);
    }
}

} // namespace

BinPresetStore::BinPresetStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcBinPresetStore, "bin presets")
{
}

std::optional<BinPresetRecord> BinPresetStore::activePreset() const
{
    for (const BinPresetRecord& preset : presets_)
        if (preset.isActive)
            return preset;
    return std::nullopt;
}

std::optional<BinPresetRecord> BinPresetStore::presetWithID(const QUuid& id) const
{
    for (const BinPresetRecord& preset : presets_)
        if (preset.id == id)
            return preset;
    return std::nullopt;
}

void BinPresetStore::reload()
{
    store_.load(
        presets_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) { return fetchOrderedRecords<BinPresetRecord>(database, binPresetListOrder()); },
        [this] { emit presetsChanged(); });
}

void BinPresetStore::addPreset(BinPresetRecord preset)
{
    store_.write(
        [&](Database& database) {
            if (database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM bin_presets")).value_or(0) == 0)
                preset.isActive = true;
            if (preset.isActive)
                clearOtherActiveBinPresets(database, std::nullopt);
            addRecord(database, preset);
        },
        [this] { reload(); });
}

void BinPresetStore::updatePreset(const BinPresetRecord& preset)
{
    store_.write(
        [&](Database& database) {
            if (preset.isActive)
                clearOtherActiveBinPresets(database, preset.id);
            updateExistingColumns(database, preset);
        },
        [this] { reload(); });
}

void BinPresetStore::activatePreset(const QUuid& id)
{
    store_.write(
        [&](Database& database) {
            for (BinPresetRecord stored : fetchAllRecords<BinPresetRecord>(database)) {
                const bool active = stored.id == id;
                if (stored.isActive == active)
                    continue;
                stored.isActive = active;
                updateExistingColumns(database, stored);
            }
        },
        [this] { reload(); });
}

void BinPresetStore::deletePreset(const QUuid& id)
{
    store_.write(
        [&](Database& database) {
            const std::optional<BinPresetRecord> deleted = fetchRecord<BinPresetRecord>(database, id);
            deleteRecord<BinPresetRecord>(database, id);
            if (!deleted || !deleted->isActive)
                return;
            std::vector<BinPresetRecord> remaining =
                fetchOrderedRecords<BinPresetRecord>(database, binPresetListOrder() + QStringLiteral(" LIMIT 1"));
            if (remaining.empty())
                return;
            remaining.front().isActive = true;
            updateExistingColumns(database, remaining.front());
        },
        [this] { reload(); });
}

} // namespace vantrel::persistence
