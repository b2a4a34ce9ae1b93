#include "app/rename/CodeReplacementStore.h"

#include "persistence/stores/CodeReplacementRecordStore.h"

namespace vantrel {

CodeReplacementStore::CodeReplacementStore(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent)
    : QObject(parent), preferences_(std::move(preferences))
{
}

CodeReplacementStore::~CodeReplacementStore() = default;

void CodeReplacementStore::setPersistence(std::shared_ptr<persistence::CodeReplacementRecordStore> persistence)
{
    persistence_ = std::move(persistence);
}

void CodeReplacementStore::reload()
{
    // The tables arrive with code replacements.
    emit reloaded();
}

void CodeReplacementStore::reloadFromPersistence()
{
    emit reloaded();
}

} // namespace vantrel
