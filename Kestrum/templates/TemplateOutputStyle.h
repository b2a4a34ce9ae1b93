#pragma once

#include <QHashFunctions>

namespace kestrum {

// What a rendering produces: a file or folder name (`path`: no "/", ":" or
// "°" come from values, and tokens without a value always become the
// missing-value text) or text that is shown or stored as metadata
// (`display`). Never stored.
enum class TemplateOutputStyle { path, display };

inline size_t qHash(TemplateOutputStyle style, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(style), seed);
}

} // namespace kestrum
