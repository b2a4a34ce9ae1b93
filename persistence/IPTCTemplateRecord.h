#pragma once

#include "persistence/DatabaseRow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// One saved IPTC template: a row of iptc_templates. `enabledFieldsData` is
// a JSON array of field keys, `mergeModesData` a JSON object from field key
// to merge-mode text; the record stores both unchanged.
struct IPTCTemplateRecord {
    QUuid id;
    QString name;
    std::optional<QString> xmpPayload;
    QByteArray enabledFieldsData;
    QByteArray mergeModesData;
    QDateTime createdDate;
    QDateTime modifiedDate;

    static inline const QString databaseTableName = QStringLiteral("iptc_templates");
    static IPTCTemplateRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;
};

} // namespace vantrel::persistence
