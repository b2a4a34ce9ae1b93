#include "Kestrum/renditions/JXLImageSource.h"

#include <QColorSpace>
#include <QFile>

#include <jxl/decode.h>

#include <cstring>
#include <memory>

namespace kestrum {

namespace {

struct JXLDecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
using JXLDecoder = std::unique_ptr<JxlDecoder, JXLDecoderDeleter>;

// A decoder over `bytes` (which must outlive it) reporting `events`.
JXLDecoder jxlDecoder(const QByteArray& bytes, int events, bool keepOrientation)
{
    JXLDecoder decoder(JxlDecoderCreate(nullptr));
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(decoder.get(), keepOrientation ? JXL_TRUE : JXL_FALSE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) !=
            JXL_DEC_SUCCESS)
        return nullptr;
    JxlDecoderCloseInput(decoder.get());
    return decoder;
}

} // namespace

bool JXLImageSource::recognises(const QByteArray& head)
{
    const JxlSignature signature =
        JxlSignatureCheck(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

std::unique_ptr<JXLImageSource> JXLImageSource::open(const QString& path, QByteArray bytes)
{
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        bytes = file.readAll();
    }
    std::unique_ptr<JXLImageSource> source(new JXLImageSource(std::move(bytes)));
    const JXLDecoder decoder = jxlDecoder(source->bytes_, JXL_DEC_BASIC_INFO, true);
    if (!decoder || JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO)
        return nullptr;
    JxlBasicInfo info{};
    if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS || info.xsize == 0 || info.ysize == 0)
        return nullptr;
    source->size_ = QSize(int(info.xsize), int(info.ysize));
    if (info.orientation >= 2 && info.orientation <= 8)
        source->orientation_ = int(info.orientation);
    source->depth_ = int(info.bits_per_sample);
    return source;
}

QImage JXLImageSource::thumbnail(const ThumbnailOptions& options) const
{
    const JXLDecoder decoder =
        jxlDecoder(bytes_, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE, !options.withTransform);
    if (!decoder)
        return {};
    JxlBasicInfo info{};
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QSize outputSize;
    QImage image;
    QByteArray profile;
    while (true) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                return {};
            format.num_channels = info.alpha_bits > 0 ? 4 : 3;
            // The pixels come out turned when the orientation is applied
            // (the decoder may report the turned size itself, with the
            // orientation then as identity).
            const bool swapped = options.withTransform && info.orientation >= 5;
            outputSize = swapped ? QSize(int(info.ysize), int(info.xsize)) : QSize(int(info.xsize), int(info.ysize));
            const qint64 bytes = qint64(outputSize.width()) * outputSize.height() * format.num_channels;
            if (outputSize.isEmpty() || bytes > qint64(allocationLimitMegabytes) * 1024 * 1024)
                return {};
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            size_t size = 0;
            if (JxlDecoderGetICCProfileSize(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
                    JXL_DEC_SUCCESS &&
                size > 0) {
                profile.resize(qsizetype(size));
                if (JxlDecoderGetColorAsICCProfile(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                                   reinterpret_cast<uint8_t*>(profile.data()), size) != JXL_DEC_SUCCESS)
                    profile.clear();
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t needed = 0;
            if (JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS)
                return {};
            const int width = outputSize.width();
            const int height = outputSize.height();
            image = QImage(width, height, format.num_channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            // The decoder writes tightly packed rows; Qt pads its rows to four bytes.
            if (image.isNull() || needed != size_t(width) * size_t(height) * format.num_channels)
                return {};
            if (image.bytesPerLine() == qsizetype(width) * format.num_channels) {
                if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), size_t(image.sizeInBytes())) !=
                    JXL_DEC_SUCCESS)
                    return {};
            } else {
                format.align = size_t(image.bytesPerLine());
                size_t aligned = 0;
                if (JxlDecoderImageOutBufferSize(decoder.get(), &format, &aligned) != JXL_DEC_SUCCESS ||
                    aligned > size_t(image.sizeInBytes()) ||
                    JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), aligned) != JXL_DEC_SUCCESS)
                    return {};
            }
            break;
        }
        case JXL_DEC_FULL_IMAGE:
        case JXL_DEC_SUCCESS: {
            if (image.isNull())
                return {};
            const QColorSpace space = profile.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(profile);
            image.setColorSpace(space.isValid() ? space : QColorSpace(QColorSpace::SRgb));
            return fitted(image, options.maxPixelSize);
        }
        default:
            return {};
        }
    }
}

} // namespace kestrum
