#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One saved filter: a row of filter_presets. `filterRulesData` is the JSON
// of the preset's FilterConfig as the filter preset store encodes it; the
// record never decodes it (the store decodes and validates it). Equal when
// every field is equal, the filter bytes byte for byte.
struct FilterPresetRecord {
    QUuid id;
    QString name;
    QByteArray filterRulesData;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("filter_presets");
    static FilterPresetRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const FilterPresetRecord&, const FilterPresetRecord&) = default;
};

// The preset sync payload: the five fields under their own names, the id as
// upper-case text, dates as seconds since 2001-01-01 UTC, the bytes as
// Base64. Every key is required.
void to_json(nlohmann::json& j, const FilterPresetRecord& record);
void from_json(const nlohmann::json& j, FilterPresetRecord& record);

} // namespace vantrel::persistence
