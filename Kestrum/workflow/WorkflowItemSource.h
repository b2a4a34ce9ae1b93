#pragma once

#include <QUuid>

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// Which items a saved workflow runs on: the items a saved filter preset
// selects (`presetID`), the current selection, the visible items or all
// items of the source.
struct WorkflowItemSource {
    enum class Kind { filterPreset, currentSelection, visibleItems, allItems };

    Kind kind = Kind::allItems;
    QUuid presetID; // filterPreset only

    static WorkflowItemSource filterPreset(const QUuid& id) { return {Kind::filterPreset, id}; }
    static WorkflowItemSource of(Kind kind) { return {kind, {}}; }

    friend bool operator==(const WorkflowItemSource& a, const WorkflowItemSource& b)
    {
        return a.kind == b.kind && (a.kind != Kind::filterPreset || a.presetID == b.presetID);
    }
};

// {"type": "filterPreset" | "currentSelection" | "visibleItems" | "allItems"}
// with "presetID" (UUID text) for filterPreset only; "type", and "presetID"
// for a filter preset, are required when reading.
void to_json(nlohmann::json& j, const WorkflowItemSource& value);
void from_json(const nlohmann::json& j, WorkflowItemSource& value);

} // namespace kestrum
