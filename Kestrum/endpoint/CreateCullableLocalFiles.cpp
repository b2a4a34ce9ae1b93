#include "Kestrum/endpoint/CreateCullableLocalFiles.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"

#include <QDir>
#include <QFileInfo>

namespace kestrum {

namespace {

bool isRegularFile(const QFileInfo& info)
{
    return info.isFile() && !info.isSymLink();
}

bool isNamedAfter(const QString& fileName, const QString& baseName)
{
    return canonicallyEqual(deletingPathExtension(fileName), baseName);
}

} // namespace

std::optional<CreateCullableLocalFiles>
CreateCullableLocalFiles::take(const QUrl& localBaseURL, const std::optional<std::vector<QUrl>>& localAssetURLs,
                               const MediaAssetSelection& selection)
{
    if (!localBaseURL.isLocalFile())
        return std::nullopt;
    const QString basePath = standardizedPath(localBaseURL.toLocalFile());
    CreateCullableLocalFiles files;
    files.folderPath = QFileInfo(basePath).path();
    files.baseName = lastPathComponent(basePath);

    QStringList candidates;
    if (localAssetURLs && !localAssetURLs->empty()) {
        for (const QUrl& url : *localAssetURLs) {
            if (!url.isLocalFile())
                return std::nullopt;
            const QString path = standardizedPath(url.toLocalFile());
            const QFileInfo info(path);
            if (!info.exists() || info.isDir() || info.path() != files.folderPath ||
                !isNamedAfter(info.fileName(), files.baseName))
                return std::nullopt;
            if (!candidates.contains(path))
                candidates.append(path);
        }
    } else {
        const QDir folder(files.folderPath);
        const QStringList names = folder.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QString& name : names)
            candidates.append(standardizedPath(folder.filePath(name)));
    }

    for (const QString& path : candidates) {
        const QFileInfo info(path);
        const QString extension = pathExtension(info.fileName());
        const MediaAssetKind kind = mediaAssetKindFromFileExtension(extension);
        if (isRegularFile(info) && isNamedAfter(info.fileName(), files.baseName) && !extension.isEmpty() &&
            kind != MediaAssetKind::unsupported && selection.selects(kind, extension))
            files.filePaths.append(path);
    }
    if (files.filePaths.isEmpty())
        return std::nullopt;
    return files;
}

std::optional<CreateCullableLocalFiles> CreateCullableLocalFiles::take(const CreateCullableRequest& request)
{
    return take(request.localBaseURL(), request.localAssetURLs(), request.selection());
}

} // namespace kestrum
