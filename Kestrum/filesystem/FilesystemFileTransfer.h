#pragma once

// Moving and copying files of a folder source without ever replacing what is
// at the destination. Errors are std::system_error of the generic category
// carrying the errno value, with both paths in the message.

#include <QString>

namespace kestrum {

// Moves the file or folder at `source` to `destination`, which must not
// exist. Within one file system this is one rename that refuses an existing
// destination. Across file systems a file is copied under a temporary name
// beside the destination, flushed, checked for its size, put in place
// without replacing and only then removed at the source; on any failure the
// source stays and nothing is left at the destination. A folder is not moved
// across file systems (EXDEV).
void moveItemWithoutReplacing(const QString& source, const QString& destination);

// Copies the regular file `source` to `destination`, which must not exist:
// the bytes go to a temporary name beside the destination, are flushed and
// checked, and the copy then takes the destination name without replacing
// anything. Permission bits, modification time and extended attributes (tags
// and label) are kept. Nothing is left behind on failure.
void copyFileWithoutReplacing(const QString& source, const QString& destination);

} // namespace kestrum
