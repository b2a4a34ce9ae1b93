#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vantrel::platform {

// Applications of the desktop, found through their freedesktop desktop
// entries (GIO).

// The desktop entry with this id ("org.gimp.GIMP.desktop", the ".desktop"
// suffix optional) or at this path; none when it is not installed.
std::optional<QString> findDesktopApplication(const QString& idOrPath);

// Starts the application of the desktop entry `idOrPath` with all `files`
// at once; an error text when it could not be started.
std::optional<QString> launchDesktopApplication(const QString& idOrPath, const QList<QUrl>& files);

// Opens `file` with the default application for its type; false when none
// could be started.
bool openWithDefaultApplication(const QUrl& file);

} // namespace vantrel::platform
