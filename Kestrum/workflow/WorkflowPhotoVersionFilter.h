#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

#include <array>

namespace kestrum {

// Which versions of a photo-library item a workflow exports. Stored, and
// coded, as its raw value: "Original", "Edited", "Both". With `both` the
// edited version's files get "-edited" after the base name.
enum class WorkflowPhotoVersionFilter { original, edited, both };

constexpr auto kestrumEnumCases(WorkflowPhotoVersionFilter*)
{
    return std::array{EnumCase{WorkflowPhotoVersionFilter::original, "Original"},
                      EnumCase{WorkflowPhotoVersionFilter::edited, "Edited"},
                      EnumCase{WorkflowPhotoVersionFilter::both, "Both"}};
}

inline size_t qHash(WorkflowPhotoVersionFilter filter, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(filter), seed);
}

} // namespace kestrum
