#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

namespace {
const QString ingestOption = QStringLiteral("--ingest");
} // namespace

QStringList foldersToOpen(const QStringList& arguments)
{
    QStringList folders;
    bool inIngestList = false;
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'-')) {
            inIngestList = argument == ingestOption;
            continue;
        }
        if (inIngestList)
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
            folders.append(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    return folders;
}

} // namespace vantrel
