#pragma once

#include "persistence/records/BookmarkRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <memory>
#include <vector>

namespace vantrel::persistence {

// The user's saved source folders, in ascending sortOrder. Lives on the GUI
// thread; every load signals bookmarksChanged, even with the same rows. A
// failed load empties the list. Saved folders are not synchronised.
class BookmarkStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::BookmarkRecord> bookmarks READ bookmarks NOTIFY bookmarksChanged)

public:
    explicit BookmarkStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<BookmarkRecord>& bookmarks() const { return bookmarks_; }

    void load();

    // Each write is one transaction followed by a load; each throws the
    // database error (RecordNotFoundError for an update of an unknown id).
    void add(const BookmarkRecord& record);
    void update(const BookmarkRecord& record);
    // All records in one transaction: the first failure rolls back the rest.
    void updateAll(const std::vector<BookmarkRecord>& records);
    // An unknown id is no error.
    void remove(const QUuid& id);
    void reorder(const std::vector<QUuid>& ids);

signals:
    void bookmarksChanged();

private:
    FeatureStore store_;
    std::vector<BookmarkRecord> bookmarks_;
};

} // namespace vantrel::persistence
