#include "persistence/records/IngestRecordEntry.h"

namespace vantrel::persistence {

IngestRecordEntry IngestRecordEntry::fromRow(const DatabaseRow& row)
{
    return {row.text(QStringLiteral("fingerprint")), row.text(QStringLiteral("fileName")),
            row.date(QStringLiteral("ingestDate"))};
}

std::vector<std::pair<QString, DatabaseValue>> IngestRecordEntry::columnValues() const
{
    return {
        {QStringLiteral("fingerprint"), fingerprint},
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("ingestDate"), ingestDate},
    };
}

} // namespace vantrel::persistence
