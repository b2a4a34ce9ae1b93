#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vantrel::platform {

// Applications of the desktop, found through their freedesktop desktop
// entries (GIO).
struct DesktopApplication {
    QString id;       // the desktop-file id ("org.gimp.GIMP.desktop")
    QString filePath; // the desktop file
    QString name;     // its Name, localized
    QString iconName; // a theme icon name or an icon file path; empty without one
};

// The desktop entry with this id ("org.gimp.GIMP.desktop", the ".desktop"
// suffix optional) or at this path (a ".desktop" file); none when it is not
// installed or not a valid application entry.
std::optional<DesktopApplication> desktopApplication(const QString& idOrPath);

// The content (MIME) type of a file, guessed from its name alone.
QString contentTypeForFileName(const QString& fileName);

// The application that opens files of this content type by default; none
// when no application claims it.
std::optional<DesktopApplication> defaultApplicationForContentType(const QString& contentType);

// Starts the application of the desktop entry `idOrPath` with all `files`
// at once; an error text when it could not be started.
std::optional<QString> launchDesktopApplication(const QString& idOrPath, const QList<QUrl>& files);

// Opens `file` with the default application for its type; false when none
// could be started.
bool openWithDefaultApplication(const QUrl& file);

} // namespace vantrel::platform
