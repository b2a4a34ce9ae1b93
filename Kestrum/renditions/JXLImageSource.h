#pragma once

// A JPEG XL image read through libjxl (Qt has no reader for it): its basic
// information without decoding, its pixels as 8-bit RGB(A) turned as the
// file's orientation says, with the file's colour profile.

#include "Kestrum/renditions/ImageSource.h"

#include <QByteArray>

namespace kestrum {

class JXLImageSource final : public ImageSource {
public:
    // Whether `head` (the first bytes of the data) starts a JPEG XL
    // codestream or container.
    static bool recognises(const QByteArray& head);

    // From the file at `path` (read whole), or from `bytes` when `path` is
    // empty; nothing when its basic information does not decode.
    static std::unique_ptr<JXLImageSource> open(const QString& path, QByteArray bytes);

    QString typeIdentifier() const override { return QStringLiteral("public.jpeg-xl"); }
    // The stored size, before the orientation is applied.
    std::optional<QSize> pixelSize() const override { return size_; }
    std::optional<int> orientation() const override { return orientation_; }
    std::optional<int> depth() const override { return depth_; }
    QImage thumbnail(const ThumbnailOptions& options) const override;

private:
    explicit JXLImageSource(QByteArray bytes) : bytes_(std::move(bytes)) {}

    QByteArray bytes_;
    std::optional<QSize> size_;
    std::optional<int> orientation_;
    std::optional<int> depth_;
};

} // namespace kestrum
