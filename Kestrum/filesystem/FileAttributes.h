#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// What a listing tells about one file. A file whose status cannot be read
// has every attribute unknown (`isKnown` false) and is still listed.
struct FileAttributes {
    bool isKnown = false;
    bool isRegularFile = false;
    bool isDirectory = false;
    std::optional<qint64> totalFileSize;
    bool isUserImmutable = false; // locked: no write permission for anyone
    QStringList tagNames;         // the `user.xdg.tags` names
    std::optional<qint64> labelNumber;
    std::optional<QDateTime> creationDate;
    std::optional<QDateTime> modificationDate;

    // Reads the attributes of the file at `path` (symbolic links followed).
    static FileAttributes read(const QString& path);
};

} // namespace kestrum
