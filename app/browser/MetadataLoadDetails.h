#pragma once

#include "app/tabs/MetadataLoadIssue.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

namespace vantrel {

// What the metadata-load details show of a tab's metadata-load issue: its
// summary and one row per failed item, in the issue's order.
class MetadataLoadDetails {
    Q_DECLARE_TR_FUNCTIONS(MetadataLoadDetails)

public:
    struct Row {
        kestrum::CullableRef ref;
        // The item's name.
        QString item;
        // Why its metadata could not be read.
        QString details;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // "Metadata could not be loaded for 3 items.", counting the failures.
    static QString summary(const MetadataLoadIssue& issue);
    static std::vector<Row> rows(const MetadataLoadIssue& issue);
};

} // namespace vantrel
