#include "Kestrum/operations/MaterializationFolder.h"

#include "Kestrum/model/FileSystemPath.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kestrum {

MaterializationFolder MaterializationFolder::below(const QUrl& rootURL)
{
    QString root = rootURL.isLocalFile() ? QDir::cleanPath(rootURL.toLocalFile()) : QString();
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        throw std::filesystem::filesystem_error("The temporary root is not a local folder",
                                                fileSystemPath(rootURL.toString()),
                                                std::make_error_code(std::errc::invalid_argument));
    if (!root.endsWith(u'/'))
        root += u'/';
    return MaterializationFolder(root + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QUrl MaterializationFolder::url() const
{
    return QUrl::fromLocalFile(path_ + u'/');
}

QUrl MaterializationFolder::fileURL(const QString& name) const
{
    return QUrl::fromLocalFile(path_ + u'/' + name);
}

void MaterializationFolder::create() const
{
    std::filesystem::create_directories(fileSystemPath(path_));
}

void MaterializationFolder::removeQuietly() const noexcept
{
    std::error_code ignored;
    std::filesystem::remove_all(fileSystemPath(path_), ignored);
}

std::function<void()> MaterializationFolder::removalAction(bool reportsFailure) const
{
    auto done = std::make_shared<std::atomic_bool>(false);
    return [path = path_, done, reportsFailure] {
        if (done->exchange(true))
            return;
        std::error_code error;
        std::filesystem::remove_all(fileSystemPath(path), error);
        if (error && reportsFailure)
            throw std::filesystem::filesystem_error("Could not remove the materialized files", fileSystemPath(path),
                                                    error);
    };
}

} // namespace kestrum
