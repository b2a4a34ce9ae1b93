#pragma once

// The one place that turns local paths into the file URL texts used as item,
// asset and container references, and back. Every reference to a local file
// goes through here so that texts match byte for byte.

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrum {

// "file:///path/to/IMG%200001.JPG": absolute, cleaned path, percent-encoded
// (spaces, "#", "%", "?" and non-ASCII). Folders end with "/" when
// `isDirectory` is true.
QString fileURLText(const QString& absolutePath, bool isDirectory = false);

// The local path of a file URL text (without a trailing "/", except for the
// root); nothing when the text is not a local file URL.
std::optional<QString> localPathFromFileURLText(QStringView text);

} // namespace kestrum
