#include "Kestrum/workflow/WorkflowItemSource.h"

#include "Kestrum/core/Json.h"

#include <array>
#include <string_view>

namespace kestrum {
namespace {

constexpr std::array<std::string_view, 4> workflowItemSourceTypes = {"filterPreset", "currentSelection", "visibleItems",
                                                                     "allItems"};

} // namespace

void to_json(Json& j, const WorkflowItemSource& value)
{
    j = Json{{"type", std::string(workflowItemSourceTypes[std::size_t(value.kind)])}};
    if (value.kind == WorkflowItemSource::Kind::filterPreset)
        j["presetID"] = value.presetID;
}

void from_json(const Json& j, WorkflowItemSource& value)
{
    const auto type = requiredField<QString>(j, "type").toStdString();
    for (std::size_t i = 0; i < workflowItemSourceTypes.size(); ++i) {
        if (workflowItemSourceTypes[i] != type)
            continue;
        const auto kind = WorkflowItemSource::Kind(i);
        value = kind == WorkflowItemSource::Kind::filterPreset
                    ? WorkflowItemSource::filterPreset(requiredField<QUuid>(j, "presetID"))
                    : WorkflowItemSource::of(kind);
        return;
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        QStringLiteral("unknown item source type \"%1\"").arg(QString::fromStdString(type)));
}

} // namespace kestrum
