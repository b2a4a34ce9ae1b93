#include "Kestrum/renditions/HEIFImageSource.h"

#include <QColorSpace>
#include <QFile>
#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>

namespace kestrum {

namespace {

using HEIFHandle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using HEIFImage = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// The type of a HEIF file from the major brand of its 'ftyp' box.
QString heifTypeIdentifier(const QByteArray& head)
{
    const QByteArray brand = head.mid(8, 4);
    if (brand == "avif" || brand == "avis")
        return QStringLiteral("public.avif");
    if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc" || brand == "hevx")
        return QStringLiteral("public.heic");
    return QStringLiteral("public.heif");
}

} // namespace

bool HEIFImageSource::recognises(const QByteArray& head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const auto check = [](const QByteArray& bytes) {
        return heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
    };
    switch (check(head)) {
    case heif_filetype_yes_supported:
        return true;
    case heif_filetype_maybe:
        break;
    case heif_filetype_no:
    case heif_filetype_yes_unsupported:
        return false;
    }
    // A major brand that names no coding ('mif1': an image of any coding)
    // leaves libheif unsure. The file is read when one of its compatible
    // brands is a major brand libheif reads ('heic', 'avif', …), among the
    // brands of the 'ftyp' box that `head` holds.
    const qint64 end = std::min<qint64>(qFromBigEndian<quint32>(head.constData()), head.size());
    // Each brand is judged as the major brand of a box of its own.
    QByteArray alone = head.left(12);
    qToBigEndian<quint32>(12, alone.data());
    for (qint64 at = 16; at + 4 <= end; at += 4) {
        alone.replace(8, 4, head.constData() + at, 4);
        if (check(alone) == heif_filetype_yes_supported)
            return true;
    }
    return false;
}

std::unique_ptr<HEIFImageSource> HEIFImageSource::open(const QString& path, QByteArray bytes)
{
    std::unique_ptr<HEIFImageSource> source(new HEIFImageSource());
    source->context_ = heif_context_alloc();
    if (!source->context_)
        return nullptr;
    QByteArray head;
    heif_error error{};
    if (path.isEmpty()) {
        source->bytes_ = std::move(bytes);
        head = source->bytes_.left(16);
        error = heif_context_read_from_memory_without_copy(source->context_, source->bytes_.constData(),
                                                           size_t(source->bytes_.size()), nullptr);
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            head = file.read(16);
        error = heif_context_read_from_file(source->context_, QFile::encodeName(path).constData(), nullptr);
    }
    if (error.code != heif_error_Ok ||
        heif_context_get_primary_image_handle(source->context_, &source->primary_).code != heif_error_Ok)
        return nullptr;
    source->typeIdentifier_ = heifTypeIdentifier(head);
    return source;
}

HEIFImageSource::~HEIFImageSource()
{
    if (primary_)
        heif_image_handle_release(primary_);
    if (context_)
        heif_context_free(context_);
}

std::optional<QSize> HEIFImageSource::pixelSize() const
{
    const QSize size(heif_image_handle_get_width(primary_), heif_image_handle_get_height(primary_));
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<int> HEIFImageSource::depth() const
{
    const int bits = heif_image_handle_get_luma_bits_per_pixel(primary_);
    if (bits <= 0)
        return std::nullopt;
    return bits;
}

bool HEIFImageSource::hasThumbnail() const
{
    return heif_image_handle_get_number_of_thumbnails(primary_) > 0;
}

QImage HEIFImageSource::decoded(const heif_image_handle* handle) const
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image* raw = nullptr;
    if (heif_decode_image(handle, &raw, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok)
        return {};
    const HEIFImage image(raw, heif_image_release);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    const int channels = alpha ? 4 : 3;
    if (!plane || width <= 0 || height <= 0 || stride < width * channels ||
        heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        return {};
    QImage result(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (result.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + qint64(y) * stride, size_t(width * channels));
    // The primary image's colour profile describes its thumbnails too.
    if (const size_t size = heif_image_handle_get_raw_color_profile_size(primary_); size > 0) {
        QByteArray profile(qsizetype(size), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(primary_, profile.data()).code == heif_error_Ok)
            result.setColorSpace(QColorSpace::fromIccProfile(profile));
    }
    if (!result.colorSpace().isValid())
        result.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return result;
}

QImage HEIFImageSource::thumbnail(const ThumbnailOptions& options) const
{
    // libheif applies the file's rotation and mirroring as it decodes.
    if (!options.fromImageAlways && hasThumbnail()) {
        heif_item_id id = 0;
        heif_image_handle* found = nullptr;
        if (heif_image_handle_get_list_of_thumbnail_IDs(primary_, &id, 1) == 1 &&
            heif_image_handle_get_thumbnail(primary_, id, &found).code == heif_error_Ok) {
            const HEIFHandle thumbnail(found, heif_image_handle_release);
            if (QImage image = decoded(thumbnail.get()); !image.isNull())
                return fitted(image, options.maxPixelSize);
        }
    }
    return fitted(decoded(primary_), options.maxPixelSize);
}

} // namespace kestrum
