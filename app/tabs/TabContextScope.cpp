#include "app/tabs/TabContext.h"

#include "Kestrum/model/PathText.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"

#include <QFileInfo>

namespace vantrel {

namespace {

// A path with its symbolic links resolved when it exists, else as written
// after standardizing.
QString resolvedScopePath(const QString& path)
{
    const QString standardized = kestrum::standardizedPath(path);
    const QString canonical = QFileInfo(standardized).canonicalFilePath();
    return canonical.isEmpty() ? standardized : canonical;
}

} // namespace

std::vector<kestrum::SessionCullable> TabContext::scopedSourceSnapshots() const
{
    if (!isWatchNewOnlyFTPTab())
        return browserStore_->sourceSnapshots();
    std::vector<kestrum::SessionCullable> scoped;
    if (!cullableQuery_.narrowingRefs)
        return scoped;
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots()) {
        if (cullableQuery_.narrowingRefs->contains(item.cullable.ref))
            scoped.push_back(item);
    }
    return scoped;
}

TabContext::ScopedStatisticsRequest TabContext::scopedStatisticsRequest() const
{
    const auto& narrowing = cullableQuery_.narrowingRefs;
    if (isWatchNewOnlyFTPTab()) {
        if (!narrowing)
            return {std::vector<kestrum::CullableRef>{}};
        return {std::vector<kestrum::CullableRef>(narrowing->begin(), narrowing->end())};
    }
    if ((isIngestDestination_ || ingestDestinationFolderURL_) && narrowing)
        return {std::vector<kestrum::CullableRef>(narrowing->begin(), narrowing->end())};
    return {};
}

kestrum::MediaStatistics TabContext::ScopedStatisticsRequest::operator()(const kestrum::MediaSession& session) const
{
    return refs ? session.statistics(*refs) : session.statistics();
}

void TabContext::storeNarrowingRefs(std::optional<std::unordered_set<kestrum::CullableRef>> refs)
{
    modifyCullableQuery([&refs](kestrum::CullableQuery& query) { query.narrowingRefs = std::move(refs); });
}

void TabContext::resetNarrowing()
{
    if (isWatchNewOnlyFTPTab())
        storeNarrowingRefs(std::unordered_set<kestrum::CullableRef>{});
    else
        storeNarrowingRefs(std::nullopt);
}

void TabContext::addNarrowingRefs(const std::vector<kestrum::CullableRef>& refs)
{
    if (!isWatchNewOnlyFTPTab())
        return;
    std::unordered_set<kestrum::CullableRef> narrowing =
        cullableQuery_.narrowingRefs.value_or(std::unordered_set<kestrum::CullableRef>{});
    narrowing.insert(refs.begin(), refs.end());
    storeNarrowingRefs(std::move(narrowing));
}

void TabContext::intersectNarrowingRefs(const std::unordered_set<kestrum::CullableRef>& refs)
{
    if (!isWatchNewOnlyFTPTab())
        return;
    std::unordered_set<kestrum::CullableRef> narrowing;
    if (cullableQuery_.narrowingRefs) {
        for (const kestrum::CullableRef& ref : *cullableQuery_.narrowingRefs) {
            if (refs.contains(ref))
                narrowing.insert(ref);
        }
    }
    storeNarrowingRefs(std::move(narrowing));
}

bool TabContext::liesInIngestDestination(const kestrum::CullableRef& ref) const
{
    if (!ingestDestinationFolderURL_)
        return true;
    const QUrl url(ref.rawValue);
    if (!url.isValid() || !url.isLocalFile())
        return false;
    const QString parent = kestrum::parentPath(kestrum::standardizedPath(url.toLocalFile()));
    const QString destination = ingestDestinationFolderURL_->isLocalFile() ? ingestDestinationFolderURL_->toLocalFile()
                                                                           : ingestDestinationFolderURL_->path();
    return resolvedScopePath(parent) == resolvedScopePath(destination);
}

void TabContext::addIngestedRefsToNarrowing(const std::vector<kestrum::CullableRef>& refs)
{
    if (!isIngestDestination_)
        return;
    std::unordered_set<kestrum::CullableRef> narrowing =
        cullableQuery_.narrowingRefs.value_or(std::unordered_set<kestrum::CullableRef>{});
    for (const kestrum::CullableRef& ref : refs) {
        if (liesInIngestDestination(ref))
            narrowing.insert(ref);
    }
    storeNarrowingRefs(std::move(narrowing));
}

void TabContext::narrowToIngestedItems(const std::vector<kestrum::SessionCullable>& items)
{
    if (!isIngestDestination_)
        return;
    std::unordered_set<kestrum::CullableRef> narrowing;
    for (const kestrum::SessionCullable& item : items) {
        if (liesInIngestDestination(item.cullable.ref))
            narrowing.insert(item.cullable.ref);
    }
    storeNarrowingRefs(std::move(narrowing));
}

void TabContext::setFileInfoHydrationTarget(TabTaskHandle task, std::optional<QString> rawRef)
{
    if (fileInfoHydrationTask_)
        fileInfoHydrationTask_->cancel();
    setFileInfoHydrationTask(std::move(task));
    setFileInfoHydrationRef(rawRef);
    if (rawRef && fileInfoFullMetadataRequiredRef_ && *fileInfoFullMetadataRequiredRef_ != *rawRef)
        setFileInfoFullMetadataRequiredRef(std::nullopt);
}

std::optional<QString> TabContext::sourceIdentityKey() const
{
    if (!sourceSelection_)
        return std::nullopt;
    return std::visit(
        [](const auto& source) -> std::optional<QString> {
            using Source = std::decay_t<decltype(source)>;
            if constexpr (std::is_same_v<Source, MediaSourceSelection::Filesystem>) {
                return kestrum::standardizedPath(source.folderURL.isLocalFile() ? source.folderURL.toLocalFile()
                                                                                : source.folderURL.path());
            } else if constexpr (std::is_same_v<Source, MediaSourceSelection::ApplePhotos>) {
                if (const auto* album = std::get_if<kestrum::ApplePhotosEndpointScope::Album>(&source.scope.value))
                    return QStringLiteral("applePhotos:") + album->localIdentifier;
                if (const auto* smart = std::get_if<kestrum::ApplePhotosEndpointScope::SmartAlbum>(&source.scope.value))
                    return QStringLiteral("applePhotos:") + smart->localIdentifier;
                return QStringLiteral("applePhotos:allPhotos");
            } else if constexpr (std::is_same_v<Source, MediaSourceSelection::FTP>) {
                return QStringLiteral("ftp:%1:%2")
                    .arg(source.serverID.toString(QUuid::WithoutBraces).toLower(), source.remotePath);
            } else {
                return std::nullopt;
            }
        },
        sourceSelection_->source);
}

QString TabContext::customOrderItemIdentifier(const QString& rawRef)
{
    const QUrl url(rawRef);
    if (url.isValid() && url.isLocalFile())
        return kestrum::standardizedPath(url.toLocalFile());
    return rawRef;
}

std::vector<std::pair<QString, qint64>> TabContext::customOrderEntries() const
{
    QSet<QString> loaded;
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots())
        loaded.insert(item.cullable.ref.rawValue);
    std::vector<std::pair<QString, qint64>> entries;
    for (auto position = customOrderPositions_.constBegin(); position != customOrderPositions_.constEnd(); ++position) {
        if (loaded.contains(position.key()))
            entries.emplace_back(customOrderItemIdentifier(position.key()), position.value());
    }
    return entries;
}

void TabContext::applyStoredCustomOrder(const QHash<QString, qint64>& positionsByItemIdentifier)
{
    if (positionsByItemIdentifier.isEmpty())
        return;
    QHash<QString, qint64> positions;
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots()) {
        const QString& rawRef = item.cullable.ref.rawValue;
        auto found = positionsByItemIdentifier.constFind(customOrderItemIdentifier(rawRef));
        if (found == positionsByItemIdentifier.constEnd())
            found = positionsByItemIdentifier.constFind(rawRef);
        if (found != positionsByItemIdentifier.constEnd())
            positions.insert(rawRef, *found);
    }
    if (positions.isEmpty())
        return;
    setCustomOrderPositions(std::move(positions));
    setSortBeforeCustomOrder(cullableQuery_.sort);
    setIsCustomOrderActive(true);
    applyProjection();
}

} // namespace vantrel
