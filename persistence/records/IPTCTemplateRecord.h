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

// One saved IPTC template: a row of iptc_templates. `xmpPayload` is the
// template's values as an XMP packet (absent: no values), `enabledFieldsData`
// a JSON array of field keys, `mergeModesData` a JSON object from field key
// to merge-mode text; the record stores all three unchanged and parses none.
// Equal when every field is equal: texts by canonical equivalence, bytes
// byte for byte, dates as instants.
struct IPTCTemplateRecord {
    QUuid id;
    QString name;
    std::optional<QString> xmpPayload;
    QByteArray enabledFieldsData;
    QByteArray mergeModesData;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("iptc_templates");
    struct Columns {
        static inline const QString name = QStringLiteral("name");
        static inline const QString modifiedDate = QStringLiteral("modifiedDate");
    };
    static IPTCTemplateRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const IPTCTemplateRecord& a, const IPTCTemplateRecord& b);
};

// The form that travels in preset sync payloads and workflow graphs: the
// seven fields under their own names, the id as upper-case text, the two
// byte fields as Base64, dates as seconds since 2001-01-01 UTC;
// "xmpPayload" only when present. Every other key is required.
void to_json(nlohmann::json& j, const IPTCTemplateRecord& record);
void from_json(const nlohmann::json& j, IPTCTemplateRecord& record);

} // namespace vantrel::persistence
