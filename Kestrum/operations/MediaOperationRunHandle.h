#pragma once

#include <QUuid>

namespace kestrum {

// What a caller holds for a submitted run: its id.
struct MediaOperationRunHandle {
    QUuid id;

    friend bool operator==(const MediaOperationRunHandle&, const MediaOperationRunHandle&) = default;
};

} // namespace kestrum
