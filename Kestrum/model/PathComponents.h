#pragma once

// The path grammar used to find file extensions in names, paths and
// reference texts. A name that starts with its only dot (".hidden") and a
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

} // namespace kestrum
