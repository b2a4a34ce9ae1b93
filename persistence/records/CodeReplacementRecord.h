#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One imported code-replacement table: a row of code_replacement_files.
// `tsvContent` is the whole tab-separated text as imported (lines of a code
// followed by its replacements); `sortOrder` is its place in the user's
// list. The record never parses the text.
struct CodeReplacementRecord {
    QUuid id;
    QString name;
    QString tsvContent;
    bool isEnabled = true;
    qint64 sortOrder = 0;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("code_replacement_files");
    struct Columns {
        static inline const QString id = QStringLiteral("id");
        static inline const QString name = QStringLiteral("name");
        static inline const QString sortOrder = QStringLiteral("sortOrder");
    };
    static CodeReplacementRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const CodeReplacementRecord&, const CodeReplacementRecord&) = default;
};

// The preset sync payload: the seven fields under their own names, the id
// as upper-case text, dates as seconds since 2001-01-01 UTC. Every key is
// required.
void to_json(nlohmann::json& j, const CodeReplacementRecord& record);
void from_json(const nlohmann::json& j, CodeReplacementRecord& record);

} // namespace vantrel::persistence
