#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace vantrel::persistence {

// The kind of a path template preset, stored by its raw text ("folder",
// "filename"); building a kind from any other text gives nothing.
KESTRUM_ENUM(TemplatePresetKind, folder, filename)

// A path template preset: a folder or file-name template with a name.
struct TemplatePreset {
    QUuid id;
    QString name;
    TemplatePresetKind kind = TemplatePresetKind::folder;
    QString templateText;

    bool operator==(const TemplatePreset&) const = default;

    // The ten presets the application ships, in their fixed order (the five
    // folder presets first). Their ids are the same on every device; names
    // and templates are stored exactly as listed.
    static const std::vector<TemplatePreset>& builtInDefinitions();
};

} // namespace vantrel::persistence
