#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <memory>

namespace vantrel {

// The on-disk cache of feature prints and similarity groupings, kept in one
// folder within a byte bound. Creating one reads and creates nothing; its
// folders appear when it is first used.
class VisualSimilarityGroupingCache {
public:
    // The bound of the application's cache: 512 MiB.
    static constexpr qint64 sharedMaximumByteCount = 536'870'912;

    VisualSimilarityGroupingCache(QUrl directoryURL, qint64 maximumByteCount);

    VisualSimilarityGroupingCache(const VisualSimilarityGroupingCache&) = delete;
    VisualSimilarityGroupingCache& operator=(const VisualSimilarityGroupingCache&) = delete;

    // The application's one cache, made on first use (safely when several
    // threads ask at once) in sharedDirectory() and kept until the process
    // ends.
    static std::shared_ptr<VisualSimilarityGroupingCache> shared();

    // "SimilarScenes" in the application's folder of the user's caches
    // folder; in the temporary folder's "Vantrel" folder when there is no
    // caches folder.
    static QString sharedDirectory();

    const QUrl& directoryURL() const { return directoryURL_; }
    // Bound on the total size of the files under the folder; 0 or less
    // disables eviction.
    qint64 maximumByteCount() const { return maximumByteCount_; }

private:
    const QUrl directoryURL_;
    const qint64 maximumByteCount_;
};

} // namespace vantrel
