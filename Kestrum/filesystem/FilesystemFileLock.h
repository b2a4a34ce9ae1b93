#pragma once

// The lock of a file: its write permission removed for everyone. Unlocking
// gives the owner the write permission back; the group's and others' stay
// as they were before the unlock.

#include <QString>

#include <optional>

namespace kestrum {

// Whether the file is locked; nothing when its attributes cannot be read.
std::optional<bool> readUserImmutable(const QString& path);

// Locks or unlocks the file. Throws std::system_error (generic category).
void setUserImmutable(const QString& path, bool isUserImmutable);

} // namespace kestrum
