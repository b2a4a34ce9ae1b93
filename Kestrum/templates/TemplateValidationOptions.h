#pragma once

#include <QString>

namespace kestrum {

struct TemplateValidationOptions {
    // The delimiter of inline code replacements the template is rendered
    // with; empty switches the delimiter check off.
    QString codeReplacementDelimiter;
};

} // namespace kestrum
