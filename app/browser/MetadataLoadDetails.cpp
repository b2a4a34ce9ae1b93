#include "app/browser/MetadataLoadDetails.h"

namespace vantrel {

QString MetadataLoadDetails::summary(const MetadataLoadIssue& issue)
{
    const qsizetype count = qsizetype(issue.failures.size());
    return count == 1 ? tr("Metadata could not be loaded for 1 item.")
                      : tr("Metadata could not be loaded for %1 items.").arg(count);
}

std::vector<MetadataLoadDetails::Row> MetadataLoadDetails::rows(const MetadataLoadIssue& issue)
{
    std::vector<Row> rows;
    rows.reserve(issue.failures.size());
    for (const MetadataLoadFailure& failure : issue.failures)
        rows.push_back(Row{failure.ref, failure.displayName, failure.error.message()});
    return rows;
}

} // namespace vantrel
