#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One recently opened folder: a row of recent_folders. An entry is found by
// its path together with its recursive flag; the same path opened with and
// without subfolders is two entries.
struct RecentFolderRecord {
    QUuid id;
    QString name;
    QString path;
    QByteArray bookmarkData;
    bool isRecursive = false;
    QDateTime dateAccessed;

    // Column names the store finds and orders entries by.
    struct Columns {
        static inline const QString path = QStringLiteral("path");
        static inline const QString isRecursive = QStringLiteral("isRecursive");
        static inline const QString dateAccessed = QStringLiteral("dateAccessed");
    };

    static inline const QString databaseTableName = QStringLiteral("recent_folders");
    static RecentFolderRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const RecentFolderRecord&, const RecentFolderRecord&) = default;
};

} // namespace vantrel::persistence
