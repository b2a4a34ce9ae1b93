#include "Kestrum/model/ScopedURL.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"

#include <QDir>
#include <QSet>
#include <QUrl>

namespace vantrel {

bool AppState::addFoldersToIngest(const QList<QUrl>& urls)
{
    QSet<QString> seenPaths;
    std::vector<std::shared_ptr<const kestrum::ScopedURL>> sources;
    for (const QUrl& url : urls) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (seenPaths.contains(path))
            continue;
        seenPaths.insert(path);
        const QUrl standardized = QUrl::fromLocalFile(path);
        QByteArray bookmark =
            kestrum::ScopedURL::makeBookmarkData(standardized, kestrum::ScopedURL::AccessMode::direct);
        sources.push_back(std::make_shared<const kestrum::ScopedURL>(
            standardized, std::move(bookmark), false, standardized, kestrum::ScopedURL::AccessMode::direct));
    }
    if (sources.empty())
        return false;
    presentationState_->setIngestSourcesRequest(IngestSourcesRequest{QUuid::createUuid(), std::move(sources)});
    return true;
}

} // namespace vantrel
