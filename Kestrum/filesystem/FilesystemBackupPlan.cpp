#include "Kestrum/filesystem/FilesystemBackupPlan.h"

#include "Kestrum/filesystem/FilesystemFileTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace kestrum {

namespace {

bool entryExists(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString describe(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return ours->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

QString FilesystemBackupPlan::folderNamePrefix()
{
    return QStringLiteral(".KestrumOverwriteBackup-");
}

bool isSameFile(const QUrl& first, const QUrl& second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(QFile::encodeName(first.toLocalFile()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(second.toLocalFile()).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<FilesystemBackupPlan> FilesystemBackupPlan::make(const std::vector<Move>& moves, bool skipsSameFile)
{
    std::vector<QUrl> selected;
    for (const Move& move : moves) {
        if (move.source == move.destination)
            continue;
        if (skipsSameFile && isSameFile(move.source, move.destination))
            continue;
        if (entryExists(move.destination.toLocalFile()))
            selected.push_back(move.destination);
    }
    if (selected.empty())
        return std::nullopt;

    FilesystemBackupPlan plan;
    const QString folderName = folderNamePrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        for (const QUrl& original : selected) {
            const QString parent = folderOf(original.toLocalFile());
            const QString folder = parent + u'/' + folderName;
            const QUrl folderURL = QUrl::fromLocalFile(folder);
            if (std::find(plan.folders_.begin(), plan.folders_.end(), folderURL) == plan.folders_.end()) {
                std::filesystem::create_directory(fsPath(folder));
                plan.folders_.push_back(folderURL);
            }
            const QString backup = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
            moveItemWithoutReplacing(original.toLocalFile(), backup);
            plan.backups_.push_back({original, QUrl::fromLocalFile(backup)});
        }
    } catch (...) {
        for (auto it = plan.backups_.rbegin(); it != plan.backups_.rend(); ++it) {
            try {
                moveItemWithoutReplacing(it->backup.toLocalFile(), it->original.toLocalFile());
            } catch (...) {
            }
        }
        for (const QUrl& folder : plan.folders_) {
            std::error_code ignored;
            std::filesystem::remove(fsPath(folder.toLocalFile()), ignored);
        }
        throw;
    }
    return plan;
}

void FilesystemBackupPlan::restore() const
{
    std::vector<FilesystemBackupRestoreError::Failure> failures;
    for (const Backup& pair : backups_) {
        const QString original = pair.original.toLocalFile();
        try {
            if (entryExists(original))
                std::filesystem::remove_all(fsPath(original));
            moveItemWithoutReplacing(pair.backup.toLocalFile(), original);
        } catch (const std::exception& error) {
            failures.push_back({pair.original, pair.backup, describe(error)});
        }
    }
    if (!failures.empty())
        throw FilesystemBackupRestoreError(std::move(failures));
    discard();
}

void FilesystemBackupPlan::discard() const
{
    for (const QUrl& folder : folders_) {
        const QString path = folder.toLocalFile();
        if (entryExists(path))
            std::filesystem::remove_all(fsPath(path));
    }
}

QString FilesystemBackupRestoreError::message() const
{
    QStringList entries;
    for (const Failure& failure : failures)
        entries.append(QFileInfo(failure.original.toLocalFile()).fileName() + QStringLiteral(" (") + failure.reason +
                       u')');
    return QCoreApplication::translate("FilesystemBackupPlan", "Could not restore replaced files: %1")
        .arg(entries.join(QStringLiteral("; ")));
}

} // namespace kestrum
