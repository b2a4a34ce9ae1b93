#include "Kestrum/metadata/Exiv2ImageRewrite.h"

#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/FileReplacement.h"
#include "Kestrum/metadata/ImageIOEXIFWriterError.h"
#include "Kestrum/model/MediaFileTypes.h"

#include <QFile>
#include <QScopeGuard>

#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include <exception>
#include <system_error>

namespace kestrum {

namespace {

// The new content of the file, all exiv2 work done under its lock.
QByteArray rewrittenBytes(const Exiv2ImageRewrite& rewrite, const QByteArray& original)
{
    return withExiv2([&] {
        Exiv2::Image::AutoPtr image;
        try {
            image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(original.constData()),
                                              long(original.size()));
        } catch (const Exiv2::AnyError&) {
            throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unreadableSource);
        }
        if (!image.get())
            throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unreadableSource);

        if (rewrite.checkFormat)
            rewrite.checkFormat(*image);
        try {
            image->readMetadata();
        } catch (const Exiv2::AnyError&) {
            throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unavailableMetadata);
        }
        if (rewrite.edit)
            rewrite.edit(*image);

        try {
            image->writeMetadata();
            Exiv2::BasicIo& io = image->io();
            if (io.open() != 0)
                throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed, io.path(), Exiv2::strError());
            io.seek(0, Exiv2::BasicIo::beg);
            const Exiv2::DataBuf bytes = io.read(long(io.size()));
            io.close();
            if (bytes.size_ != long(io.size()))
                throw Exiv2::Error(Exiv2::kerInputDataReadFailed);
            return QByteArray(reinterpret_cast<const char*>(bytes.pData_), bytes.size_);
        } catch (const Exiv2::AnyError& error) {
            const QString text = QString::fromStdString(error.what());
            throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::writeFailed,
                                         text.isEmpty() ? rewrite.writeFailureFallback : text);
        }
    });
}

} // namespace

void Exiv2ImageRewrite::perform() const
{
    QFile source(file.toLocalFile());
    if (!source.open(QIODevice::ReadOnly))
        throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unreadableSource);
    QByteArray original = source.readAll();
    const bool readFailed = source.error() != QFileDevice::NoError;
    source.close();
    if (readFailed || original.isEmpty())
        throw ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::unreadableSource);

    const QByteArray rewritten = rewrittenBytes(*this, original);
    original.clear();

    try {
        writeReplacementBytes(temporaryFile, rewritten);
    } catch (const std::system_error& error) {
        // The system's reason is the one to tell, and stays in the chain.
        std::throw_with_nested(ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::writeFailed,
                                                      QString::fromLocal8Bit(error.code().message())));
    }
    const auto removeTemporaryFile = qScopeGuard([&] { removeItemIgnoringErrors(temporaryFile); });
    replaceItem(file, temporaryFile);
}

bool isExiv2ExcludedExtension(QStringView extension)
{
    const QString lower = extension.toString().toLower();
    return mediaAssetKindFromFileExtension(lower) == MediaAssetKind::raw || lower == u"heic" || lower == u"heif" ||
           lower == u"hif";
}

bool isExiv2WritableFormat(const Exiv2::Image& image, QStringView extension)
{
    if (isExiv2ExcludedExtension(extension))
        return false;
    switch (image.imageType()) {
    case Exiv2::ImageType::jpeg:
    case Exiv2::ImageType::png:
    case Exiv2::ImageType::webp:
        return true;
    case Exiv2::ImageType::tiff: {
        const QString lower = extension.toString().toLower();
        return lower == u"tif" || lower == u"tiff";
    }
    default:
        return false;
    }
}

} // namespace kestrum
