#include "Kestrum/filesystem/FilesystemBackupPlan.h"

#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/filesystem/FilesystemPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace kestrum {

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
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

bool isSameFile(const QString& first, const QString& second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(QFile::encodeName(first).constData(), &a) != 0 || ::stat(QFile::encodeName(second).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<FilesystemBackupPlan> FilesystemBackupPlan::make(const std::vector<Move>& moves, bool skipsSameFile)
{
    // A destination that is itself a file of the plan (two names of one
    // item that differ in letter case only) is never taken away: the move
    // onto it then fails without replacing it.
    QSet<QString> sources;
    for (const Move& move : moves)
        sources.insert(move.source);
    QStringList selected;
    for (const Move& move : moves) {
        if (move.source == move.destination || sources.contains(move.destination))
            continue;
        if (skipsSameFile && isSameFile(move.source, move.destination))
            continue;
        if (entryExists(move.destination))
            selected.push_back(move.destination);
    }
    if (selected.empty())
        return std::nullopt;

    FilesystemBackupPlan plan;
    const QString folderName = folderNamePrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        for (const QString& original : selected) {
            const QString folder = parentPath(original) + u'/' + folderName;
            if (!plan.folders_.contains(folder)) {
                std::filesystem::create_directory(fsPath(folder));
                plan.folders_.append(folder);
            }
            const QString backup = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
            moveItemWithoutReplacing(original, backup);
            plan.backups_.push_back({original, backup});
        }
    } catch (...) {
        for (auto it = plan.backups_.rbegin(); it != plan.backups_.rend(); ++it) {
            try {
                moveItemWithoutReplacing(it->backup, it->original);
            } catch (...) {
            }
        }
        for (const QString& folder : plan.folders_) {
            std::error_code ignored;
            std::filesystem::remove(fsPath(folder), ignored);
        }
        throw;
    }
    return plan;
}

void FilesystemBackupPlan::restore(const QStringList& keptPaths) const
{
    std::vector<FilesystemBackupRestoreError::Failure> failures;
    for (const Backup& pair : backups_) {
        const QString& original = pair.original;
        if (keptPaths.contains(original) && entryExists(original)) {
            failures.push_back({original, pair.backup,
                                QCoreApplication::translate("FilesystemBackupPlan",
                                                            "a file that could not be moved back stands there")});
            continue;
        }
        try {
            if (entryExists(original))
                std::filesystem::remove_all(fsPath(original));
            moveItemWithoutReplacing(pair.backup, original);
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
    for (const QString& folder : folders_) {
        if (entryExists(folder))
            std::filesystem::remove_all(fsPath(folder));
    }
}

QString FilesystemBackupRestoreError::message() const
{
    QStringList entries;
    for (const Failure& failure : failures)
        entries.append(QFileInfo(failure.original).fileName() + QStringLiteral(" (") + failure.reason + u')');
    return QCoreApplication::translate("FilesystemBackupPlan", "Could not restore replaced files: %1")
        .arg(entries.join(QStringLiteral("; ")));
}

} // namespace kestrum
