#include "app/state/VisualSimilarityGroupingCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace vantrel {

VisualSimilarityGroupingCache::VisualSimilarityGroupingCache(QUrl directoryURL, qint64 maximumByteCount)
    : directoryURL_(std::move(directoryURL)), maximumByteCount_(maximumByteCount)
{
}

std::shared_ptr<VisualSimilarityGroupingCache> VisualSimilarityGroupingCache::shared()
{
    // A function-local static is initialised once even under concurrent first calls.
    static const std::shared_ptr<VisualSimilarityGroupingCache> cache =
        std::make_shared<VisualSimilarityGroupingCache>(QUrl::fromLocalFile(sharedDirectory()), sharedMaximumByteCount);
    return cache;
}

QString VisualSimilarityGroupingCache::sharedDirectory()
{
    // The caches location already ends in the application's own folder.
    QString applicationCaches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (applicationCaches.isEmpty()) {
        const QString applicationName = QCoreApplication::applicationName();
        applicationCaches =
            QDir(QDir::tempPath()).filePath(applicationName.isEmpty() ? QStringLiteral("Vantrel") : applicationName);
    }
    return QDir(applicationCaches).filePath(QStringLiteral("SimilarScenes"));
}

} // namespace vantrel
