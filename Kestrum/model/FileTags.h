#pragma once

// The tags of a local file: the comma-separated names in its
// `user.xdg.tags` extended attribute, in their stored order.

#include <QString>
#include <QStringList>

namespace kestrum {

// The file's tag names; empty when the file has no tags attribute. Empty
// names are skipped. Throws std::system_error when the attribute can't be
// read (missing file, file system without extended attributes, …).
QStringList readFileTagNames(const QString& path);

// Replaces the file's tag names; an empty list removes the attribute.
// Throws std::system_error when the attribute can't be written.
void writeFileTagNames(const QString& path, const QStringList& tagNames);

} // namespace kestrum
