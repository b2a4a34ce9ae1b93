#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

QStringList foldersToOpen(const QStringList& arguments)
{
    QStringList folders;
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'-'))
            continue;
        const QFileInfo info(argument);
        if (!info.exists())
            continue;
        const QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

} // namespace vantrel
