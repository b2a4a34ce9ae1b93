#pragma once

#include <QStringList>

namespace vantrel {

// The folders named on the command line: each existing folder as given
// (absolute, cleaned), a file's parent folder in its place, duplicates and
// missing paths left out.
QStringList foldersToOpen(const QStringList& arguments);

} // namespace vantrel
