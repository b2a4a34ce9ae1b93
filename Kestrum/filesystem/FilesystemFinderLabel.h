#pragma once

#include <QString>

namespace kestrum {

enum class FinderLabel;

// Sets the Finder label of the file at `path`. Throws std::system_error
// carrying the system's error number when the tags cannot be read or
// written, so that the number decides the failure reason; FinderLabelError
// when there is none.
void setFileFinderLabel(FinderLabel label, const QString& path);

} // namespace kestrum
