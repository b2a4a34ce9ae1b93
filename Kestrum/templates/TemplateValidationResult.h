#pragma once

#include "Kestrum/templates/TemplateValidationError.h"

#include <vector>

namespace kestrum {

// Whether a template may be used, and its problems in the order they occur.
struct TemplateValidationResult {
    bool isValid = true; // exactly when `errors` is empty
    std::vector<TemplateValidationError> errors;
    friend bool operator==(const TemplateValidationResult&, const TemplateValidationResult&) = default;
};

} // namespace kestrum
