#include "Kestrum/filesystem/FilesystemTrash.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/filesystem/FilesystemTrashFailure.h"
#include "Kestrum/model/MediaAssetKind.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

namespace kestrum {

namespace {

// The freedesktop Trash keeps a ".trashinfo" record beside every trashed
// file ("Trash/files/NAME" and "Trash/info/NAME.trashinfo"). A file taken
// back out of the Trash takes its record away too.
void removeTrashInfo(const QString& trashedPath)
{
    const QFileInfo trashed(trashedPath);
    const QString filesFolder = trashed.absolutePath();
    if (!filesFolder.endsWith(QStringLiteral("/files")))
        return;
    QFile::remove(filesFolder.chopped(5) + QStringLiteral("info/") + trashed.fileName() + QStringLiteral(".trashinfo"));
}

void logFailure(const FilesystemTrashFailure& failure)
{
    QStringList rollbackFailures;
    for (const FilesystemTrashRestoreFailure& restoreFailure : failure.restoreFailures)
        rollbackFailures.append(QFileInfo(restoreFailure.sourceURL).fileName());
    qCCritical(lcMediaEndpoint).noquote().nospace()
        << "Trash failed: source='" << failure.failedSourceURL << "' error='"
        << diagnosticDescription(failure.underlyingError) << "' restored=" << failure.restoredSourceURLs.size()
        << " rollbackFailures='" << rollbackFailures.join(u',') << "'";
}

} // namespace

QStringList FilesystemTrash::removalOrder(const QStringList& paths)
{
    QStringList media;
    QStringList sidecars;
    for (const QString& path : paths)
        (isSidecarKind(mediaAssetKindOfPath(path)) ? sidecars : media).append(path);
    return media + sidecars;
}

void FilesystemTrash::trashItemFiles(const QStringList& paths)
{
    try {
        trashFilesWithRollback(removalOrder(paths));
    } catch (const FilesystemTrashFailure& failure) {
        logFailure(failure);
        throw;
    }
}

void FilesystemTrash::trashFilesWithRollback(const QStringList& paths)
{
    std::vector<std::pair<QString, QString>> trashed; // (source, place in the Trash)
    for (const QString& path : paths) {
        try {
            trashed.emplace_back(path, trashFile(path));
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            std::vector<QString> restored;
            std::vector<FilesystemTrashRestoreFailure> restoreFailures;
            for (auto it = trashed.rbegin(); it != trashed.rend(); ++it) {
                try {
                    moveBack(it->second, it->first);
                    restored.push_back(it->first);
                } catch (...) {
                    restoreFailures.push_back({it->first, it->second, std::current_exception()});
                }
            }
            throw FilesystemTrashFailure(path, error, std::move(restored), std::move(restoreFailures));
        }
    }
}

QString FilesystemTrash::trashFile(const QString& path)
{
    QFile file(path);
    errno = 0;
    if (!file.moveToTrash()) {
        const int code = errno != 0 ? errno : EIO;
        throw std::system_error(code, std::generic_category(),
                                "Could not move '" + path.toStdString() +
                                    "' to the Trash: " + file.errorString().toStdString());
    }
    // After a successful move the file object names the file in the Trash.
    const QString trashedPath = file.fileName();
    if (trashedPath.isEmpty() || trashedPath == path)
        throw FilesystemTrashResultURLMissingError();
    return trashedPath;
}

void FilesystemTrash::moveBack(const QString& trashedPath, const QString& sourcePath)
{
    moveItemWithoutReplacing(trashedPath, sourcePath);
    removeTrashInfo(trashedPath);
}

} // namespace kestrum
