#include "Kestrum/filesystem/FilesystemDirectoryCleanup.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/PathText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace kestrum {

namespace {

qsizetype componentCount(const QString& path)
{
    return path.split(u'/', Qt::SkipEmptyParts).size();
}

bool contains(const QString& root, const QString& folder)
{
    return folder == root || root == u"/" || folder.startsWith(root + u'/');
}

// The deepest root that holds `folder`; the first of equally deep ones.
std::optional<QString> containingRoot(const QStringList& roots, const QString& folder)
{
    std::optional<QString> best;
    for (const auto& root : roots) {
        if (contains(root, folder) && (!best || componentCount(root) > componentCount(*best)))
            best = root;
    }
    return best;
}

QString systemText(int errorNumber)
{
    return QString::fromStdString(std::error_code(errorNumber, std::generic_category()).message());
}

} // namespace

FilesystemDirectoryCleanupResult cleanUpEmptyDirectories(const MediaEndpointID& endpointID,
                                                         const QStringList& rootPaths,
                                                         const std::vector<Cullable>& cullables)
{
    QStringList roots;
    for (const auto& root : rootPaths)
        roots.append(canonicalFileURL(root));

    // Every folder between an item's file and its root, once.
    QSet<QString> candidates;
    for (const auto& cullable : cullables) {
        if (cullable.ref.endpointID.rawValue != endpointID.rawValue)
            continue;
        for (const auto& asset : cullable.assets) {
            if (asset.ref.endpointID.rawValue != endpointID.rawValue)
                continue;
            const auto filePath = localPathFromReferenceText(asset.ref.rawValue);
            if (!filePath)
                continue;
            const QString folder = canonicalFileURL(parentPath(*filePath));
            const auto root = containingRoot(roots, folder);
            if (!root || folder == *root)
                continue;
            for (QString current = folder;;) {
                candidates.insert(current);
                const QString parent = parentPath(current);
                if (parent == current || parent == *root)
                    break;
                current = parent;
            }
        }
    }

    // Deepest first, so that a parent emptied by its child's removal is
    // empty when its own turn comes.
    std::vector<QString> ordered(candidates.begin(), candidates.end());
    std::sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
        const auto depthA = componentCount(a), depthB = componentCount(b);
        return depthA != depthB ? depthA > depthB : a > b;
    });

    FilesystemDirectoryCleanupResult result;
    for (const auto& folder : ordered) {
        if (!QFileInfo::exists(folder))
            continue;
        const QUrl url = QUrl::fromLocalFile(folder);
        std::error_code error;
        const std::filesystem::directory_iterator entries(QFile::encodeName(folder).toStdString(), error);
        if (error) {
            result.failures.push_back({url, QString::fromStdString(error.message())});
            continue;
        }
        if (entries != std::filesystem::directory_iterator())
            continue; // holds something, hidden files included
        // rmdir removes only an empty folder: a file that arrived since the
        // listing keeps its folder, which then simply is not empty.
        if (::rmdir(QFile::encodeName(folder).constData()) == 0) {
            result.removedDirectories.push_back(url);
            continue;
        }
        const int errorNumber = errno;
        if (errorNumber == ENOTEMPTY || errorNumber == EEXIST)
            continue;
        if (errorNumber == ENOENT)
            continue; // removed by someone else meanwhile
        result.failures.push_back({url, systemText(errorNumber)});
    }
    return result;
}

} // namespace kestrum
