#pragma once

#include <QImage>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vantrel {

// Loads thumbnails of Photos-library items for grid cells. Updates arrive
// on the GUI thread: an image (nothing on failure) and whether it is final
// (not a degraded one); after a final image the request is complete.
class ApplePhotosThumbnailLoader {
public:
    struct RequestToken {
        QUuid id;
        friend bool operator==(const RequestToken&, const RequestToken&) = default;
    };
    using UpdateHandler = std::function<void(std::optional<QImage> image, bool isFinal)>;

    virtual ~ApplePhotosThumbnailLoader() = default;

    virtual RequestToken requestImage(const QString& localIdentifier, UpdateHandler update) = 0;
    virtual void cancelRequest(const RequestToken& token) = 0;
};

} // namespace vantrel
