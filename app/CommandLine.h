#pragma once

#include <QStringList>

namespace vantrel {

// The folders named on the command line: each existing folder as given
// (absolute, cleaned), a file's parent folder in its place, duplicates and
// missing paths left out. The folders of an "--ingest" list are not opened.
QStringList foldersToOpen(const QStringList& arguments);

// The folders handed to the ingest window: every argument after "--ingest"
// up to the next option, made absolute and cleaned, in the order given.
// Missing and repeated folders are kept; the ingest request decides.
QStringList foldersToIngest(const QStringList& arguments);

} // namespace vantrel
