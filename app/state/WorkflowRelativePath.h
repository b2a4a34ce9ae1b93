#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel {

// The folders of a relative destination path below a root ("a/b" gives
// "a", "b"). The path (absent counts as empty) is trimmed of white space and
// line breaks and split on "/", empty components dropped. Nothing when the
// trimmed path begins with "/" or any component is "." or ".." or holds a
// NUL character; an empty path gives an empty list, a valid path.
std::optional<QStringList> workflowRelativePathComponents(const std::optional<QString>& path);

} // namespace vantrel
