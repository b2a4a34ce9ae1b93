#include "Kestrum/renditions/EmbeddedPreviewList.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2Input.h"
#include "Kestrum/metadata/LibRawHandle.h"
#include "Kestrum/renditions/TIFFJPEGStrip.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <exiv2/exiv2.hpp>

#include <map>

namespace kestrum {

// Where a TIFF directory keeps a preview as one JPEG strip.
struct EmbeddedPreviewStripLocation {
    qint64 offset = 0;
    qint64 length = 0;
};

namespace {

using JPEGStripLocation = EmbeddedPreviewStripLocation;

bool startsJPEG(const QByteArray& bytes)
{
    return bytes.size() > 4 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
}

// The JPEG strip of the directory of `exif` that describes a preview of
// `width` x `height` pixels stored as one self-contained JPEG strip (8-bit
// YCbCr or grey samples, compression 7, no shared tables, no tiles).
std::optional<JPEGStripLocation> jpegStripOfPreview(const Exiv2::ExifData& exif, uint32_t width, uint32_t height)
{
    struct Directory {
        std::optional<long> width, height, compression, photometric, offset, length;
        int offsetCount = 0;
        bool eightBit = true;
        bool unsupported = false; // tiles or shared tables
    };
    std::map<std::string, Directory> directories;
    for (const Exiv2::Exifdatum& datum : exif) {
        const std::string group = datum.groupName();
        const bool imageDirectory = group.starts_with("Image") || group.starts_with("SubImage") ||
                                    group.starts_with("SubThumb") || group == "Thumbnail";
        if (!imageDirectory || datum.count() == 0)
            continue;
        Directory& directory = directories[group];
        switch (datum.tag()) {
        case 0x0100:
            directory.width = datum.toLong();
            break;
        case 0x0101:
            directory.height = datum.toLong();
            break;
        case 0x0102:
            for (long i = 0; i < long(datum.count()); ++i)
                directory.eightBit = directory.eightBit && datum.toLong(i) == 8;
            break;
        case 0x0103:
            directory.compression = datum.toLong();
            break;
        case 0x0106:
            directory.photometric = datum.toLong();
            break;
        case 0x0111:
            directory.offsetCount = int(datum.count());
            directory.offset = datum.toLong();
            break;
        case 0x0117:
            directory.length = datum.toLong();
            break;
        case 0x0144:
        case 0x015b:
            directory.unsupported = true;
            break;
        default:
            break;
        }
    }
    for (const auto& [name, d] : directories) {
        if (d.width == long(width) && d.height == long(height) && d.compression == 7 && d.eightBit && !d.unsupported &&
            (!d.photometric || d.photometric == 6 || d.photometric == 1) && d.offsetCount == 1 && d.offset &&
            d.length && *d.offset > 0 && *d.length > 4)
            return JPEGStripLocation{*d.offset, *d.length};
    }
    return std::nullopt;
}

// The bytes of `location` in the file, when the file starts with a TIFF
// header (so that its offsets count from the start of the file) and the
// bytes start a JPEG stream.
QByteArray readJPEGStrip(const QString& path, const JPEGStripLocation& location)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || location.offset + location.length > file.size())
        return {};
    const QByteArray header = file.read(4);
    if ((header != QByteArrayView("II*\0", 4) && header != QByteArrayView("MM\0*", 4)) || !file.seek(location.offset))
        return {};
    QByteArray bytes = file.read(location.length);
    if (bytes.size() != location.length || !startsJPEG(bytes))
        return {};
    return bytes;
}

// The pixel size a JPEG stream's header declares, without decoding it.
QSize jpegSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.size();
}

} // namespace

struct EmbeddedPreviewList::Sources {
    QString path;
    // What exiv2 reads from, alive as long as its image.
    std::optional<Exiv2Input> exiv2Input;
    // exiv2's side, touched only under the exiv2 lock.
    Exiv2::Image::AutoPtr exiv2Image;
    Exiv2::PreviewPropertiesList exiv2Properties;
    // Per preview of the list: its position in exiv2Properties (exiv2's
    // previews) and the strip it is read from, when it is one.
    std::vector<int> exiv2Position;
    std::vector<std::optional<JPEGStripLocation>> strips;
    // LibRaw's side: a handle of the list's own, or one borrowed.
    std::unique_ptr<LibRawHandle> ownLibRaw;
    LibRawHandle* libRaw = nullptr;
    QByteArray libRawThumbnail; // read once it was needed
    bool libRawThumbnailUnpacked = false;

    ~Sources()
    {
        if (exiv2Image.get())
            withExiv2([&] { exiv2Image.reset(); });
    }

    const QByteArray& unpackLibRawThumbnail()
    {
        if (!libRawThumbnailUnpacked && libRaw && *libRaw) {
            libRawThumbnailUnpacked = true;
            const libraw_thumbnail_t& thumbnail = (*libRaw)->thumbnail;
            if (libraw_unpack_thumb(libRaw->get()) == LIBRAW_SUCCESS && thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG &&
                thumbnail.thumb && thumbnail.tlength > 0)
                libRawThumbnail = QByteArray(thumbnail.thumb, qsizetype(thumbnail.tlength));
        }
        return libRawThumbnail;
    }
};

EmbeddedPreviewList::EmbeddedPreviewList(std::unique_ptr<Sources> sources) : sources_(std::move(sources))
{
}
EmbeddedPreviewList::EmbeddedPreviewList(EmbeddedPreviewList&&) noexcept = default;
EmbeddedPreviewList& EmbeddedPreviewList::operator=(EmbeddedPreviewList&&) noexcept = default;
EmbeddedPreviewList::~EmbeddedPreviewList() = default;

EmbeddedPreviewList EmbeddedPreviewList::read(const QString& path, LibRawHandle* libRaw)
{
    return listed(path, libRaw, true);
}

EmbeddedPreviewList EmbeddedPreviewList::readWithoutLibRaw(const QString& path)
{
    return listed(path, nullptr, false);
}

EmbeddedPreviewList EmbeddedPreviewList::listed(const QString& path, LibRawHandle* libRaw, bool openLibRaw)
{
    auto sources = std::make_unique<Sources>();
    sources->path = path;
    EmbeddedPreviewList list(nullptr);
    // Prepared outside the lock; a JPEG whose structure breaks off is left to LibRaw.
    sources->exiv2Input = Exiv2Input::ofFile(path);
    if (!sources->exiv2Input->isUnreadable()) {
        withExiv2([&] {
            try {
                Exiv2::Image::AutoPtr image =
                    Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(sources->exiv2Input->io().release()));
                if (!image.get())
                    return;
                image->readMetadata();
                list.couldOpen_ = true;
                const Exiv2::PreviewManager manager(*image);
                sources->exiv2Properties = manager.getPreviewProperties();
                for (int i = 0; i < int(sources->exiv2Properties.size()); ++i) {
                    const Exiv2::PreviewProperties& properties = sources->exiv2Properties[size_t(i)];
                    EmbeddedPreview preview{EmbeddedPreview::Origin::exiv2, int(properties.width_),
                                            int(properties.height_), properties.mimeType_ == "image/jpeg",
                                            qint64(properties.size_)};
                    std::optional<JPEGStripLocation> strip;
                    if (properties.mimeType_ == "image/tiff") {
                        strip = jpegStripOfPreview(image->exifData(), properties.width_, properties.height_);
                        if (strip) {
                            preview.isJPEG = true;
                            preview.byteSize = strip->length;
                        }
                    }
                    list.previews_.push_back(preview);
                    sources->exiv2Position.push_back(i);
                    sources->strips.push_back(strip);
                }
                sources->exiv2Image = std::move(image);
            } catch (const std::exception& error) {
                qCDebug(lcMediaEndpoint, "exiv2 could not list the previews of a RAW file: %s", error.what());
            }
        });
    }

    if (!libRaw && openLibRaw) {
        sources->ownLibRaw = std::make_unique<LibRawHandle>();
        if (*sources->ownLibRaw && sources->ownLibRaw->open(path) == LIBRAW_SUCCESS)
            sources->libRaw = sources->ownLibRaw.get();
    } else if (libRaw && *libRaw) {
        sources->libRaw = libRaw;
    }
    if (sources->libRaw) {
        list.couldOpen_ = true;
        const libraw_thumbnail_t& thumbnail = (*sources->libRaw)->thumbnail;
        const bool isJPEG = thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG;
        const bool isBitmap = thumbnail.tformat == LIBRAW_THUMBNAIL_BITMAP;
        if ((isJPEG || isBitmap) && thumbnail.tlength > 0) {
            EmbeddedPreview preview{EmbeddedPreview::Origin::libRaw, thumbnail.twidth, thumbnail.theight, isJPEG,
                                    qint64(thumbnail.tlength)};
            if (isJPEG && (preview.width == 0 || preview.height == 0)) {
                // Some layouts name no size; the JPEG's own header does.
                const QSize size = jpegSize(sources->unpackLibRawThumbnail());
                if (size.isValid()) {
                    preview.width = size.width();
                    preview.height = size.height();
                }
            }
            const bool listed = std::any_of(list.previews_.cbegin(), list.previews_.cend(), [&](const auto& other) {
                return other.width == preview.width && other.height == preview.height &&
                       other.isJPEG == preview.isJPEG && preview.width > 0;
            });
            if (!listed) {
                list.previews_.push_back(preview);
                sources->exiv2Position.push_back(-1);
                sources->strips.push_back(std::nullopt);
            }
        }
    }
    list.sources_ = std::move(sources);
    return list;
}

QByteArray EmbeddedPreviewList::extract(int index) const
{
    if (index < 0 || index >= int(previews_.size()) || !sources_)
        return {};
    const EmbeddedPreview& preview = previews_[size_t(index)];
    if (preview.origin == EmbeddedPreview::Origin::libRaw)
        return preview.isJPEG ? sources_->unpackLibRawThumbnail() : QByteArray();
    const std::optional<JPEGStripLocation>& strip = sources_->strips[size_t(index)];
    if (strip) {
        if (QByteArray bytes = readJPEGStrip(sources_->path, *strip); !bytes.isEmpty())
            return bytes;
    }
    const int position = sources_->exiv2Position[size_t(index)];
    QByteArray bytes = withExiv2([&] {
        try {
            if (!sources_->exiv2Image.get())
                return QByteArray();
            const Exiv2::PreviewManager manager(*sources_->exiv2Image);
            const Exiv2::PreviewImage image = manager.getPreviewImage(sources_->exiv2Properties[size_t(position)]);
            return QByteArray(reinterpret_cast<const char*>(image.pData()), qsizetype(image.size()));
        } catch (const std::exception& error) {
            qCDebug(lcMediaEndpoint, "exiv2 could not read a preview of a RAW file: %s", error.what());
            return QByteArray();
        }
    });
    if (strip) {
        // exiv2 wraps a strip in a TIFF of its own: the JPEG is inside.
        if (std::optional<QByteArray> jpeg = tiffJPEGStrip(bytes))
            return std::move(*jpeg);
        return {};
    }
    if (preview.isJPEG && !startsJPEG(bytes))
        return {};
    return bytes;
}

std::optional<int> EmbeddedPreviewList::largestJPEG() const
{
    std::optional<int> largest;
    for (int i = 0; i < int(previews_.size()); ++i) {
        const EmbeddedPreview& candidate = previews_[size_t(i)];
        if (!candidate.isJPEG)
            continue;
        if (!largest) {
            largest = i;
            continue;
        }
        const EmbeddedPreview& best = previews_[size_t(*largest)];
        const qint64 area = qint64(candidate.width) * candidate.height;
        const qint64 bestArea = qint64(best.width) * best.height;
        if (area > bestArea || (area == bestArea && candidate.byteSize > best.byteSize))
            largest = i;
    }
    return largest;
}

} // namespace kestrum
