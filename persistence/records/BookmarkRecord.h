#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// One saved source folder: a row of bookmarks. `bookmarkData` is the
// folder's bookmark, carried as bytes; `rootKindRaw` is the raw text of the
// sidebar's root kind ("folder", "externalDrive", "network"), stored as given.
struct BookmarkRecord {
    QUuid id;
    QString name;
    QString urlPath;
    QByteArray bookmarkData;
    bool isRecursive = false;
    qint64 sortOrder = 0;
    QDateTime dateAdded;
    std::optional<QString> rootKindRaw;

    // Column names for building queries.
    struct Columns {
        static inline const QString sortOrder = QStringLiteral("sortOrder");
        static inline const QString dateAdded = QStringLiteral("dateAdded");
    };

    static inline const QString databaseTableName = QStringLiteral("bookmarks");
    static BookmarkRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const BookmarkRecord&, const BookmarkRecord&) = default;
};

} // namespace vantrel::persistence
