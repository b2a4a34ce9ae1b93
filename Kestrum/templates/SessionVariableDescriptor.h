#pragma once

#include <QString>

namespace kestrum {

// One session variable as the interface asks for it: the key written after
// "Session." and the label shown beside its field.
struct SessionVariableDescriptor {
    QString name;
    QString displayName;

    friend bool operator==(const SessionVariableDescriptor&, const SessionVariableDescriptor&) = default;
};

} // namespace kestrum
