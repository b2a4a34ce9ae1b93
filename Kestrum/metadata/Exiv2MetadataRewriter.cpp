#include "Kestrum/metadata/Exiv2MetadataRewriter.h"

#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2EXIFWriter.h"
#include "Kestrum/metadata/Exiv2ImageRewrite.h"
#include "Kestrum/metadata/FileReplacement.h"
#include "Kestrum/metadata/HEIFMetadataBlocks.h"
#include "Kestrum/metadata/ImageIOEXIFWriterError.h"
#include "Kestrum/model/PathText.h"

#include <QFile>
#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

namespace kestrum {

namespace {

// The orientation as an EXIF correction: the EXIF tag, and an XMP
// orientation the file already has, so that the two never disagree.
void setOrientation(Exiv2::Image& image, EXIFOrientation orientation)
{
    EXIFPatch patch;
    patch.orientation = EXIFPatchValue<EXIFOrientation>::set(orientation);
    applyEXIFPatchToImageMetadata(patch, std::nullopt, image.exifData(), image.xmpData());
}

bool parsesAsXMP(const std::string& packet)
{
    if (packet.empty())
        return false;
    return withExiv2([&] {
        try {
            Exiv2::XmpData parsed;
            return Exiv2::XmpParser::decode(parsed, packet) == 0;
        } catch (const Exiv2::AnyError&) {
            return false;
        }
    });
}

} // namespace

void rewriteImageMetadata(const QUrl& file, const ImageMetadataRewriteOptions& options)
{
    const QString extension = pathExtension(file.toLocalFile());
    if (isExiv2ExcludedExtension(extension))
        throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unsupportedFormat);

    Exiv2ImageRewrite rewrite;
    rewrite.file = file;
    rewrite.temporaryFile = temporarySiblingURLWithDot(file);
    rewrite.checkFormat = [&](const Exiv2::Image& image) {
        if (!isExiv2WritableFormat(image, extension))
            throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unsupportedFormat);
    };
    rewrite.edit = [&](Exiv2::Image& image) {
        if (options.orientation)
            setOrientation(image, *options.orientation);
        if (options.xmpPacket) {
            try {
                image.setXmpPacket(options.xmpPacket->toStdString());
            } catch (const Exiv2::AnyError&) {
                throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unavailableMetadata);
            }
            image.writeXmpFromPacket(true);
        }
    };
    rewrite.writeFailureFallback = QStringLiteral("HEIF metadata write failed");
    rewrite.perform();
}

void embedXMPWithImageIO(const QString& packet, const QUrl& file)
{
    if (!parsesAsXMP(packet.toStdString()))
        throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unavailableMetadata);
    ImageMetadataRewriteOptions options;
    options.xmpPacket = packet;
    rewriteImageMetadata(file, options);
}

std::optional<QString> readXMPPacketWithImageIO(const QUrl& file)
{
    const QString path = file.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    const std::string packet = withExiv2([&]() -> std::string {
        try {
            // A file I/O object of our own: exiv2's path-based opening would
            // read standard input for "-" and fetch "http://…" paths.
            Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(QFile::encodeName(path).toStdString()));
            auto image = Exiv2::ImageFactory::open(io);
            if (!image.get())
                return {};
            image->readMetadata();
            std::string stored = storedXMPPacket(*image);
            // exiv2 misses the items of some HEIF layouts; libheif finds them.
            if (stored.empty() && image->imageType() == Exiv2::ImageType::bmff)
                stored = HEIFMetadataBlocks::readFile(path).xmp.toStdString();
            return stored;
        } catch (const Exiv2::AnyError&) {
            return {};
        }
    });
    if (packet.empty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(packet.data(), qsizetype(packet.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace kestrum
