#pragma once

#include <QStringList>

namespace vantrel {

// The folders and files named on the command line to open, made absolute
// and cleaned, in order, duplicates left out: a folder opens in a tab, a
// file opens its folder and shows the file. Missing paths are kept; the
// opening drops them. The folders of an "--ingest" list are not opened.
QStringList pathsToOpen(const QStringList& arguments);

// The folders handed to the ingest window: every argument after "--ingest"
// up to the next option, made absolute and cleaned, in the order given.
// Missing and repeated folders are kept; the ingest request decides.
QStringList foldersToIngest(const QStringList& arguments);

} // namespace vantrel
