#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

namespace {
const QString ingestOption = QStringLiteral("--ingest");

QString absoluteCleanPath(const QString& argument)
{
    return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
}
} // namespace

QStringList pathsToOpen(const QStringList& arguments)
{
    QStringList paths;
    bool inIngestList = false;
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'-')) {
            inIngestList = argument == ingestOption;
            continue;
        }
        if (inIngestList)
            continue;
        const QString path = absoluteCleanPath(argument);
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

QStringList foldersToIngest(const QStringList& arguments)
{
    QStringList folders;
    bool inIngestList = false;
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'-')) {
            inIngestList = argument == ingestOption;
            continue;
        }
        if (inIngestList)
            folders.append(absoluteCleanPath(argument));
    }
    return folders;
}

} // namespace vantrel
