#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace vantrel {

namespace {
const QString ingestOption = QStringLiteral("--ingest");

// Calls `visit` with every path argument, made absolute and cleaned, and
// whether it stands in an "--ingest" list; options are skipped.
void forEachPathArgument(const QStringList& arguments, const std::function<void(QString, bool)>& visit)
{
    bool inIngestList = false;
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'-')) {
            inIngestList = argument == ingestOption;
            continue;
        }
        visit(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()), inIngestList);
    }
}
} // namespace

QStringList pathsToOpen(const QStringList& arguments)
{
    QStringList paths;
    forEachPathArgument(arguments, [&paths](QString path, bool inIngestList) {
        if (!inIngestList && !paths.contains(path))
            paths.append(std::move(path));
    });
    return paths;
}

QStringList foldersToIngest(const QStringList& arguments)
{
    QStringList folders;
    forEachPathArgument(arguments, [&folders](QString path, bool inIngestList) {
        if (inIngestList)
            folders.append(std::move(path));
    });
    return folders;
}

} // namespace vantrel
