#pragma once

// Pure path texts: components, extensions, file URL texts and cleaned
// absolute paths. Nothing here touches the disk.
//
// The path grammar used to find file extensions in names, paths and
// reference texts: a name that starts with its only dot (".hidden") and a
// name that ends with a dot ("draft.") have no extension; trailing "/" are
// ignored when taking the last component.

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrum {

// The last component of a file-system path: "/a/b.jpg/" gives "b.jpg",
// "/" gives "/", "" gives "".
QString lastPathComponent(QStringView path);

// The text after the last dot of the last component, or "" when it has none.
QString pathExtension(QStringView path);

// The path without its extension and that extension's dot; the path itself
// (trailing "/" removed) when it has no extension.
QString deletingPathExtension(QStringView path);

// The percent-decoded path of `text` read as a URL reference (absolute or
// relative; query and fragment are not part of it), or nothing when the text
// does not parse as one ("IMG 0001.JPG" with its space, "50%.jpg").
std::optional<QString> urlReferencePath(QStringView text);

// File URL texts: the one place that turns local paths into the texts used
// as item, asset and container references, and back. Every reference to a
// local file goes through here so that texts match byte for byte.

// "file:///path/to/IMG%200001.JPG": absolute, cleaned path, percent-encoded
// (spaces, "#", "%", "?" and non-ASCII). Folders end with "/" when
// `isDirectory` is true.
QString fileURLText(const QString& absolutePath, bool isDirectory = false);

// The local path of a file URL text (without a trailing "/", except for the
// root); nothing when the text is not a local file URL.
std::optional<QString> localPathFromFileURLText(QStringView text);

// The local path a reference's raw value names: a file URL text, or its
// short form with one slash ("file:/path"); nothing for any other text.
std::optional<QString> localPathFromReferenceText(QStringView rawValue);

// The absolute, cleaned form of a local path: relative paths taken from the
// working folder, "." and ".." resolved, repeated and trailing "/" removed.
// Symbolic links are not followed. Two paths to one file written alike after
// this compare equal as texts.
QString standardizedPath(const QString& path);

// The folder of `path`: the text before its last "/"; "/" for an entry of
// the root folder or a text without "/".
QString parentPath(const QString& path);

// The path of the entry `name` in `folder`.
QString childPath(const QString& folder, const QString& name);

} // namespace kestrum
