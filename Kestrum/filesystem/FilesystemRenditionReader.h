#pragma once

#include "Kestrum/renditions/ImageAssetPreference.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace kestrum {

class FilesystemAssetURLIndex;
class MediaImageDecodeQueue;
struct ImageReadRequest;
struct ImageRendition;

// Reads the image renditions of items of a folder endpoint: it takes the
// item's files from the asset URL index (else from a listing of its folder),
// and decodes the first candidate file that decodes on a shared decode
// queue: a RAW file through the RAW decode chain, a processed file within
// the target's bound, a video by one frame.
//
// Holds no state of its own: it may be used from any thread.
class FilesystemRenditionReader {
public:
    // The current files of an item, by its reference's raw value. Throws
    // MediaEndpointReadError or CancellationError.
    using ItemFileLister = std::function<QStringList(const QString& cullableRawValue)>;

    // Thumbnails of files on local volumes decode on `thumbnailQueue`,
    // everything else on `decodeQueue`.
    FilesystemRenditionReader(std::shared_ptr<FilesystemAssetURLIndex> assetURLIndex, ItemFileLister listItemFiles,
                              bool isNetworkBacked, std::shared_ptr<MediaImageDecodeQueue> thumbnailQueue,
                              std::shared_ptr<MediaImageDecodeQueue> decodeQueue);

    // The rendition of the item the request names; nothing when the item
    // has no file to make one from. The caller holds root access. Throws
    // MediaEndpointReadError (invalidRequest, unreadable when no candidate
    // decodes, or as the listing failed) or CancellationError.
    std::optional<ImageRendition> read(const ImageReadRequest& request, const std::stop_token& stop) const;

    // The item's files in the order a rendition tries them: its images by
    // `preference`, else its videos.
    static QStringList candidateURLs(const QStringList& paths, ImageAssetPreference preference);

private:
    QStringList itemFiles(const QString& cullableRawValue) const;
    ImageRendition decode(const QString& candidate, const ImageReadRequest& request, qint64 bound,
                          MediaImageDecodeQueue& queue, const std::stop_token& stop) const;

    std::shared_ptr<FilesystemAssetURLIndex> assetURLIndex_;
    ItemFileLister listItemFiles_;
    bool isNetworkBacked_ = false;
    std::shared_ptr<MediaImageDecodeQueue> thumbnailQueue_;
    std::shared_ptr<MediaImageDecodeQueue> decodeQueue_;
};

} // namespace kestrum
