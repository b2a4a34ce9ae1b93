#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace vantrel::persistence {

struct TemplatePresetRecord;

// The kind of a path template preset, stored by its raw text ("folder",
// "filename"); kestrum::enumFromString gives nothing for any other text,
// "Folder" included.
KESTRUM_ENUM(TemplatePresetKind, folder, filename)

// A path template preset: a folder or file-name template with a name.
struct TemplatePreset {
    QUuid id;
    QString name;
    TemplatePresetKind kind = TemplatePresetKind::folder;
    QString templateText;

    bool operator==(const TemplatePreset&) const = default;

    // The preset of a stored row: `folder` only for the kind text "folder",
    // `filename` for any other text.
    static TemplatePreset fromRecord(const TemplatePresetRecord& record);

    // The ten presets the application ships, in their fixed order (the five
    // folder presets first). Their ids are the same on every device; names
    // and templates are stored exactly as listed.
    static const std::vector<TemplatePreset>& builtInDefinitions();
};

// Combines all four fields, the kind by its raw text.
size_t qHash(const TemplatePreset& preset, size_t seed = 0) noexcept;

} // namespace vantrel::persistence

template <> struct std::hash<vantrel::persistence::TemplatePreset> {
    size_t operator()(const vantrel::persistence::TemplatePreset& preset) const noexcept
    {
        return vantrel::persistence::qHash(preset);
    }
};
