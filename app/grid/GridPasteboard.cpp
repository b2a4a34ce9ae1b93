#include "app/grid/GridPasteboard.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/FileSystemPath.h"
#include "Kestrum/model/PathText.h"

#include <QFile>
#include <QMimeData>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vantrel::GridPasteboard {

namespace {

std::optional<struct stat> pasteboardFileStatus(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

std::optional<QString> pasteboardLocalPath(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    return kestrum::standardizedPath(url.toLocalFile());
}

// The standardized path with symbolic links resolved as far as they exist.
QString pasteboardResolvedPath(const QUrl& url)
{
    const QString path = kestrum::standardizedPath(url.toLocalFile());
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(kestrum::fileSystemPath(path), error);
    if (error)
        return path;
    return kestrum::standardizedPath(QFile::decodeName(resolved.native().c_str()));
}

} // namespace

std::vector<GridPasteboardItem> pasteboardItems(const GridDragPayload& payload, const kestrum::Cullable& item)
{
    const QList<QUrl> urls = draggedFileURLs(item, !payload.selectedAssetRefs.has_value());
    const QByteArray encoded = payload.encoded();
    if (urls.isEmpty())
        return {GridPasteboardItem{encoded, std::nullopt}};
    std::vector<GridPasteboardItem> items;
    items.reserve(std::size_t(urls.size()));
    for (const QUrl& url : urls)
        items.push_back(GridPasteboardItem{items.empty() ? std::optional(encoded) : std::nullopt, url});
    return items;
}

QList<QUrl> draggedFileURLs(const kestrum::Cullable& item, bool includeSidecars)
{
    const bool hasRaw = std::any_of(item.assets.begin(), item.assets.end(), [](const kestrum::MediaAsset& asset) {
        return asset.kind == kestrum::MediaAssetKind::raw;
    });
    const bool withSidecars = includeSidecars && hasRaw;

    QList<QUrl> candidates;
    for (const kestrum::MediaAsset& asset : item.assets) {
        const bool taken =
            kestrum::isPrimaryKind(asset.kind) || (withSidecars && asset.kind == kestrum::MediaAssetKind::xmp);
        if (!taken)
            continue;
        if (const auto path = kestrum::localPathFromReferenceText(asset.ref.rawValue))
            candidates.append(QUrl::fromLocalFile(*path));
    }
    if (withSidecars) {
        for (const kestrum::MediaAsset& asset : item.assets) {
            if (asset.kind != kestrum::MediaAssetKind::raw)
                continue;
            const auto path = kestrum::localPathFromReferenceText(asset.ref.rawValue);
            if (!path)
                continue;
            const QString stem = kestrum::deletingPathExtension(*path);
            candidates.append(QUrl::fromLocalFile(stem + QStringLiteral(".xmp")));
            candidates.append(QUrl::fromLocalFile(stem + QStringLiteral(".XMP")));
            candidates.append(QUrl::fromLocalFile(*path + QStringLiteral(".xmp")));
            candidates.append(QUrl::fromLocalFile(*path + QStringLiteral(".XMP")));
        }
    }

    QSet<FileIdentity> seen;
    QList<QUrl> urls;
    for (const QUrl& candidate : candidates) {
        if (auto url = uniqueExistingFileURL(candidate, seen))
            urls.append(*url);
    }
    return urls;
}

std::optional<QUrl> uniqueExistingFileURL(const QUrl& url, QSet<FileIdentity>& seenIdentities)
{
    const auto path = pasteboardLocalPath(url);
    if (!path)
        return std::nullopt;
    const auto status = pasteboardFileStatus(*path);
    if (!status)
        return std::nullopt;
    const FileIdentity identity(quint64(status->st_dev), quint64(status->st_ino));
    if (seenIdentities.contains(identity))
        return std::nullopt;
    seenIdentities.insert(identity);
    return QUrl::fromLocalFile(*path);
}

std::unique_ptr<QMimeData> mimeData(const std::vector<GridPasteboardItem>& items)
{
    auto data = std::make_unique<QMimeData>();
    QByteArrayList payloadLines;
    QList<QUrl> urls;
    for (const GridPasteboardItem& item : items) {
        if (item.payload)
            payloadLines.append(*item.payload);
        if (item.fileURL)
            urls.append(*item.fileURL);
    }
    if (!payloadLines.isEmpty())
        data->setData(GridDragPayload::mimeType, payloadLines.join('\n'));
    if (!urls.isEmpty())
        data->setUrls(urls);
    return data;
}

std::vector<GridDragPayload> payloads(const QMimeData& data)
{
    std::vector<GridDragPayload> result;
    if (!data.hasFormat(GridDragPayload::mimeType))
        return result;
    QSet<GridDragPayload> seen;
    const QByteArray bytes = data.data(GridDragPayload::mimeType);
    for (const QByteArray& line : bytes.split('\n')) {
        const auto payload = GridDragPayload::decoded(line);
        if (!payload || seen.contains(*payload))
            continue;
        seen.insert(*payload);
        result.push_back(*payload);
    }
    return result;
}

QList<QUrl> fileURLs(const QMimeData& data)
{
    QList<QUrl> result;
    QSet<QString> seen;
    for (const QUrl& url : data.urls()) {
        const auto path = pasteboardLocalPath(url);
        if (!path || seen.contains(*path))
            continue;
        seen.insert(*path);
        result.append(QUrl::fromLocalFile(*path));
    }
    return result;
}

bool isOnSameVolume(const QUrl& first, const QUrl& second)
{
    const auto firstPath = pasteboardLocalPath(first);
    const auto secondPath = pasteboardLocalPath(second);
    if (!firstPath || !secondPath)
        return false;
    const auto firstStatus = pasteboardFileStatus(*firstPath);
    const auto secondStatus = pasteboardFileStatus(*secondPath);
    return firstStatus && secondStatus && firstStatus->st_dev == secondStatus->st_dev;
}

Qt::DropAction folderDropOperation(const QList<QUrl>& files, const QUrl& destination, bool altHeld)
{
    if (files.isEmpty() || !destination.isLocalFile())
        return Qt::IgnoreAction;
    const QString target = pasteboardResolvedPath(destination);
    for (const QUrl& file : files) {
        if (!file.isLocalFile())
            return Qt::IgnoreAction;
        const QString path = pasteboardResolvedPath(file);
        const QString parent = pasteboardResolvedPath(QUrl::fromLocalFile(kestrum::parentPath(path)));
        if (path == target || parent == target || target.startsWith(path + QLatin1Char('/')))
            return Qt::IgnoreAction;
    }
    const bool allOnVolume =
        std::all_of(files.begin(), files.end(), [&](const QUrl& file) { return isOnSameVolume(file, destination); });
    if (allOnVolume)
        return altHeld ? Qt::CopyAction : Qt::MoveAction;
    return altHeld ? Qt::MoveAction : Qt::CopyAction;
}

} // namespace vantrel::GridPasteboard
