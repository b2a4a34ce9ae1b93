#pragma once

// A HEIF image (HEIC, HEIF, AVIF) read through libheif: its primary image,
// turned as the file's transformations say, and its thumbnail item as its
// own thumbnail.

#include "Kestrum/renditions/ImageSource.h"

#include <QByteArray>

struct heif_context;
struct heif_image_handle;

namespace kestrum {

class HEIFImageSource final : public ImageSource {
public:
    // Whether `head` (the first bytes of the data) starts a HEIF file
    // libheif reads: its major brand is one libheif reads, or names no
    // coding ('mif1') and a compatible brand is one libheif reads.
    static bool recognises(const QByteArray& head);

    // From the file at `path`, or from `bytes` when `path` is empty; nothing
    // when libheif cannot read its primary image.
    static std::unique_ptr<HEIFImageSource> open(const QString& path, QByteArray bytes);
    ~HEIFImageSource() override;

    QString typeIdentifier() const override { return typeIdentifier_; }
    // The primary image's size, its transformations applied.
    std::optional<QSize> pixelSize() const override;
    // Nothing: libheif applies the file's transformations itself.
    std::optional<int> orientation() const override { return std::nullopt; }
    // The primary image's luma bits per pixel.
    std::optional<int> depth() const override;
    QImage thumbnail(const ThumbnailOptions& options) const override;

    // Whether the primary image has a thumbnail item.
    bool hasThumbnail() const;

private:
    HEIFImageSource() = default;
    QImage decoded(const heif_image_handle* handle) const;

    QByteArray bytes_; // read from without a copy: kept for the context's life
    heif_context* context_ = nullptr;
    heif_image_handle* primary_ = nullptr;
    QString typeIdentifier_;
};

} // namespace kestrum
