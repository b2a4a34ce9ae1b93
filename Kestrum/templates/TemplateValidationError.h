#pragma once

#include <QString>

namespace kestrum {

// One problem of a template, as the user reads it.
struct TemplateValidationError {
    QString message;
    friend bool operator==(const TemplateValidationError&, const TemplateValidationError&) = default;
};

} // namespace kestrum
