#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One keyword saved for reuse: a row of saved_keywords. Its id is derived
// from the keyword, so one keyword is one row on every device whatever its
// letter case, its Unicode composition or the white space around it.
// Equal when both id and name are equal.
struct SavedKeywordRecord {
    QUuid id;
    QString name;

    // The record of a keyword: `name` is the text trimmed of white space and
    // line breaks at both ends (case and composition as typed); `id` is the
    // first 16 bytes of the SHA-256 of its UTF-8 after Unicode composition
    // (NFC) and locale-independent lower-casing, used as they are. Any text
    // is accepted, the empty text included.
    static SavedKeywordRecord fromKeyword(const QString& keyword);
    static QString trimmedKeyword(const QString& keyword);
    static QUuid identifierForKeyword(const QString& keyword);

    static inline const QString databaseTableName = QStringLiteral("saved_keywords");
    static SavedKeywordRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const SavedKeywordRecord&, const SavedKeywordRecord&) = default;
};

// {"id": upper-case text, "name": text}; both required. Decoding takes the
// id as written and derives nothing.
void to_json(nlohmann::json& j, const SavedKeywordRecord& record);
void from_json(const nlohmann::json& j, SavedKeywordRecord& record);

} // namespace vantrel::persistence
