#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"

#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/PathText.h"

namespace kestrum {

void FilesystemAssetURLIndex::replaceAll(QHash<QString, QStringList> urlsByCullableRawValue)
{
    std::lock_guard lock(mutex_);
    urlsByCullableRawValue_ = std::move(urlsByCullableRawValue);
}

void FilesystemAssetURLIndex::refresh(const std::vector<CullableRef>& refs, const URLsByRef& resolved)
{
    std::lock_guard lock(mutex_);
    for (const CullableRef& ref : refs) {
        if (const auto found = resolved.find(ref); found != resolved.end())
            urlsByCullableRawValue_.insert(ref.rawValue, found->second);
        else
            urlsByCullableRawValue_.remove(ref.rawValue);
    }
}

FilesystemAssetURLIndex::URLsByRef FilesystemAssetURLIndex::urlsForRefs(const std::vector<CullableRef>& refs) const
{
    URLsByRef result;
    result.reserve(refs.size());
    std::lock_guard lock(mutex_);
    for (const CullableRef& ref : refs) {
        if (const auto found = urlsByCullableRawValue_.constFind(ref.rawValue); found != urlsByCullableRawValue_.cend())
            result.emplace(ref, *found);
    }
    return result;
}

std::optional<QStringList> FilesystemAssetURLIndex::urls(const QString& cullableRawValue) const
{
    std::lock_guard lock(mutex_);
    if (const auto found = urlsByCullableRawValue_.constFind(cullableRawValue); found != urlsByCullableRawValue_.cend())
        return *found;
    return std::nullopt;
}

void FilesystemAssetURLIndex::appendAssetURLs(const QStringList& paths, const QString& cullableRawValue)
{
    std::lock_guard lock(mutex_);
    const auto entry = urlsByCullableRawValue_.find(cullableRawValue);
    if (entry == urlsByCullableRawValue_.end())
        return;
    QSet<QString> listed;
    for (const QString& path : std::as_const(*entry))
        listed.insert(standardizedPath(path));
    for (const QString& path : paths) {
        if (!fileExists(path))
            continue;
        const QString standardized = standardizedPath(path);
        if (listed.contains(standardized))
            continue;
        listed.insert(standardized);
        entry->append(path);
    }
}

bool FilesystemAssetURLIndex::containsIndexedCreationDirectory(const QString& path) const
{
    std::lock_guard lock(mutex_);
    return indexedCreationDirectories_.contains(path);
}

void FilesystemAssetURLIndex::insertIndexedCreationDirectory(const QString& path)
{
    std::lock_guard lock(mutex_);
    indexedCreationDirectories_.insert(path);
}

QHash<QString, QStringList> FilesystemAssetURLIndex::urlsByCullableRawValue() const
{
    std::lock_guard lock(mutex_);
    return urlsByCullableRawValue_;
}

} // namespace kestrum
