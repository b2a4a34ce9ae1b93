#pragma once

#include "persistence/base/DatabaseRow.h"
#include "persistence/records/TemplatePresetBuiltIns.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One saved path template: a row of template_patterns. `kindRaw` is the
// stored kind text ("folder" or "filename"), kept as written even when it is
// neither; `template_` is the template text (column "template"), never
// interpreted here. Equal when every field is equal, texts by canonical
// equivalence, dates as instants.
struct TemplatePresetRecord {
    QUuid id;
    QString name;
    QString kindRaw;
    QString template_;
    QDateTime createdDate;
    QDateTime modifiedDate;

    // `folder` only for the exact text "folder", `filename` for any other.
    TemplatePresetKind kind() const;
    // Rewrites kindRaw with the kind's case name.
    void setKind(TemplatePresetKind kind);

    static inline const QString databaseTableName = QStringLiteral("template_patterns");
    struct Columns {
        static inline const QString kindRaw = QStringLiteral("kindRaw");
        static inline const QString name = QStringLiteral("name");
    };
    static TemplatePresetRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const TemplatePresetRecord& a, const TemplatePresetRecord& b);
};

// The preset sync payload: the six stored fields under their own names (the
// template under "template"), the id as upper-case text, dates as seconds
// since 2001-01-01 UTC. Every key is required; the kind is not written.
void to_json(nlohmann::json& j, const TemplatePresetRecord& record);
void from_json(const nlohmann::json& j, TemplatePresetRecord& record);

} // namespace vantrel::persistence
