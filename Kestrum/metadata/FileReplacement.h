#pragma once

// Rewriting a user's file without ever writing into it: the new content goes
// to a temporary file beside it, which then takes the original's place.

#include <QByteArray>
#include <QUrl>

namespace kestrum {

// A new sibling name for a temporary copy of `target` (the file is not
// created), of the form TemporarySibling.h describes: ".vantrel-" + a new
// upper-case UUID, then "." and the target's extension when it has one
// ("/a/IMG.JPG" → "/a/.vantrel-<UUID>.JPG", "/a/README" → "/a/.vantrel-<UUID>").
QUrl temporarySiblingURL(const QUrl& target);

// Like temporarySiblingURL, but the dot is always there: "/a/README" →
// "/a/.vantrel-<UUID>." (the name the in-process metadata rewriter uses).
QUrl temporarySiblingURLWithDot(const QUrl& target);

// A sibling temporary name with a fixed extension: ".vantrel-<UUID>.<extension>".
QUrl temporarySiblingURL(const QUrl& target, const QString& extension);

// Writes `bytes` into `replacement`, a new file (an existing file there is
// refused). Throws std::system_error of the generic category carrying the
// errno value ("No space left on device") when the file cannot be created
// or written; a partly written file is removed again.
void writeReplacementBytes(const QUrl& replacement, const QByteArray& bytes);

// Removes the file, ignoring every error (a missing file included).
void removeItemIgnoringErrors(const QUrl& file);

// Puts `replacement` in the place of `target` in one step: the replacement is
// flushed to disk, given the target's permission bits, owner (when allowed)
// and extended attributes (Finder tags and labels among them), and renamed
// over the target. Afterwards `replacement` no longer exists. Throws
// std::filesystem::filesystem_error when the target cannot be examined or the
// replacement cannot be flushed, given the target's mode, or renamed; the
// target is unchanged then.
void replaceItem(const QUrl& target, const QUrl& replacement);

} // namespace kestrum
