#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One entry of the ingest history: a row of ingest_records saying that the
// source file with this content fingerprint has been ingested. Keyed by
// `fingerprint`, compared as exact text (letter case matters). Every
// column is required; reading substitutes no defaults.
struct IngestRecordEntry {
    QString fingerprint;
    // A name of the ingested item, kept for information only.
    QString fileName;
    QDateTime ingestDate;

    static inline const QString databaseTableName = QStringLiteral("ingest_records");

    static IngestRecordEntry fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const IngestRecordEntry&, const IngestRecordEntry&) = default;
};

} // namespace vantrel::persistence
