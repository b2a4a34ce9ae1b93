#pragma once

// An image read through Qt's image readers: JPEG (libjpeg-turbo, decoded at
// a reduced scale for thumbnails), PNG, TIFF, WebP, GIF, BMP and the other
// formats of Qt's plugins. A JPEG's own thumbnail is its EXIF thumbnail.

#include "Kestrum/renditions/ImageSource.h"

#include <QByteArray>

namespace kestrum {

class QtImageSource final : public ImageSource {
public:
    // From the file at `path`, or from `bytes` when `path` is empty; nothing
    // when no reader recognises the data.
    static std::unique_ptr<QtImageSource> open(const QString& path, QByteArray bytes);

    QString typeIdentifier() const override;
    std::optional<QSize> pixelSize() const override { return size_; }
    std::optional<int> orientation() const override { return orientation_; }
    std::optional<int> depth() const override { return depth_; }
    QImage thumbnail(const ThumbnailOptions& options) const override;

private:
    QtImageSource(QString path, QByteArray bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

    // A new reader at the start of the data, with the allocation limit set.
    struct Reader;
    std::unique_ptr<Reader> reader() const;
    QImage exifThumbnail(const ThumbnailOptions& options) const;

    QString path_;
    QByteArray bytes_;
    QByteArray format_;
    std::optional<QSize> size_;
    std::optional<int> orientation_;
    std::optional<int> depth_;
};

} // namespace kestrum
