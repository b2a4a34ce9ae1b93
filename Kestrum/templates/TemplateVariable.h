#pragma once

#include "Kestrum/templates/TemplateVariableCategory.h"

#include <QString>

namespace kestrum {

// One entry of the variable catalogue, as menus and completion offer it.
struct TemplateVariable {
    QString value;       // the token as typed, braces included: "{Year}"
    QString displayName; // shown in menus
    QString example;     // a sample value shown beside the name
    TemplateVariableCategory category = TemplateVariableCategory::dateTime;

    friend bool operator==(const TemplateVariable&, const TemplateVariable&) = default;

    // `value` with braces trimmed from both ends: "Year", "IPTC.Title".
    QString name() const;
};

} // namespace kestrum
