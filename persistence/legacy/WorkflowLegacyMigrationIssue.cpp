#include "persistence/legacy/WorkflowLegacyMigrationIssue.h"

#include "Kestrum/core/Json.h"

#include <algorithm>

namespace vantrel::persistence {

std::vector<WorkflowLegacyMigrationIssue> allWorkflowLegacyMigrationIssues()
{
    std::vector<WorkflowLegacyMigrationIssue> out;
    for (const auto& c : kestrum::enumCases<WorkflowLegacyMigrationIssue>())
        out.push_back(c.value);
    return out;
}

QByteArray encodeIssueList(const WorkflowLegacyMigrationIssueSet& issues)
{
    std::vector<std::string> names;
    for (const auto issue : issues)
        names.emplace_back(kestrum::enumName(issue));
    std::sort(names.begin(), names.end());
    const std::string text = kestrum::Json(names).dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<std::vector<WorkflowLegacyMigrationIssue>> decodeIssueList(const QByteArray& data)
{
    const auto json = kestrum::Json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_array())
        return std::nullopt;
    std::vector<WorkflowLegacyMigrationIssue> out;
    for (const auto& element : json) {
        if (!element.is_string())
            return std::nullopt;
        const auto issue = kestrum::enumFromString<WorkflowLegacyMigrationIssue>(
            std::string_view(element.get_ref<const std::string&>()));
        if (!issue)
            return std::nullopt;
        out.push_back(*issue);
    }
    return out;
}

} // namespace vantrel::persistence
