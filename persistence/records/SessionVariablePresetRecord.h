#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// One named set of session-variable values: a row of
// session_variable_presets. `valuesData` is a JSON object from variable
// name to value; `lastUsedDate` is when the preset was last saved, replaced
// or applied (absent: never used).
struct SessionVariablePresetRecord {
    QUuid id;
    QString name;
    QByteArray valuesData;
    QDateTime createdDate;
    QDateTime modifiedDate;
    std::optional<QDateTime> lastUsedDate;

    static inline const QString databaseTableName = QStringLiteral("session_variable_presets");
    struct Columns {
        static inline const QString name = QStringLiteral("name");
        static inline const QString lastUsedDate = QStringLiteral("lastUsedDate");
    };
    static SessionVariablePresetRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const SessionVariablePresetRecord&, const SessionVariablePresetRecord&) = default;
};

// The fields under their own names; "lastUsedDate" only when present (and
// read as absent when missing or null).
void to_json(nlohmann::json& j, const SessionVariablePresetRecord& record);
void from_json(const nlohmann::json& j, SessionVariablePresetRecord& record);

} // namespace vantrel::persistence
