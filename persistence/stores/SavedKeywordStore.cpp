#include "persistence/stores/SavedKeywordStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/core/TextCompare.h"

#include <algorithm>

namespace vantrel::persistence {

SavedKeywordStore::SavedKeywordStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                                     QObject* parent)
    : QObject(parent), store_(std::move(database), lcSavedKeywords, "saved keywords", std::move(onSyncChange))
{
}

void SavedKeywordStore::reload()
{
    store_.load(
        keywords_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            std::vector<SavedKeywordRecord> records = fetchAllRecords<SavedKeywordRecord>(database);
            std::stable_sort(records.begin(), records.end(),
                             [](const SavedKeywordRecord& a, const SavedKeywordRecord& b) {
                                 return kestrum::localizedStandardLess(a.name, b.name);
                             });
            return records;
        },
        [this] { emit keywordsChanged(); });
}

void SavedKeywordStore::addKeywords(const QStringList& keywords)
{
    std::vector<SavedKeywordRecord> records;
    for (const QString& keyword : keywords) {
        SavedKeywordRecord record = SavedKeywordRecord::fromKeyword(keyword);
        if (!record.name.isEmpty())
            records.push_back(std::move(record));
    }
    store_.write(
        [&](Database& database) {
            for (const SavedKeywordRecord& record : records)
                if (!fetchRecord<SavedKeywordRecord>(database, record.id))
                    addRecord(database, record);
        },
        [this] { reload(); });
}

void SavedKeywordStore::rename(const SavedKeywordRecord& keyword, const QString& newText)
{
    const SavedKeywordRecord renamed = SavedKeywordRecord::fromKeyword(newText);
    if (renamed.name.isEmpty() || renamed == keyword)
        return;
    store_.write(
        [&](Database& database) {
            if (renamed.id != keyword.id)
                deleteRecord<SavedKeywordRecord>(database, keyword.id);
            if (fetchRecord<SavedKeywordRecord>(database, renamed.id))
                updateExistingColumns(database, renamed);
            else
                addRecord(database, renamed);
        },
        [this] { reload(); });
}

void SavedKeywordStore::deleteKeyword(const SavedKeywordRecord& keyword)
{
    store_.write([&](Database& database) { deleteRecord<SavedKeywordRecord>(database, keyword.id); },
                 [this] { reload(); });
}

} // namespace vantrel::persistence
