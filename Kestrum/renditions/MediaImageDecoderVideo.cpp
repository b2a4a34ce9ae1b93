// Still frames of videos through FFmpeg: the frame at one second, else the
// first, turned by the video's display matrix and fitted to the bound.

#include "Kestrum/renditions/MediaImageDecoder.h"

#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/VideoDisplayRotation.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageSource.h"

#include <QColorSpace>
#include <QFile>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace kestrum::MediaImageDecoder {

namespace {

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;

void throwIfVideoCancelled(const CancellationCheck& cancelled)
{
    if (cancelled && cancelled())
        throw ImageRenditionDecodeError::cancelled();
}

// FFmpeg's converters write whole SIMD blocks: a row may be written up to
// one block past its last pixel, and the last row past the end of its
// buffer. Frames are converted into rows padded by this much, into a buffer
// with as much again behind its last row, and the exact pixels copied out.
constexpr int scalerPadding = 64;

struct ScalerBufferFreer {
    void operator()(uint8_t* buffer) const { av_free(buffer); }
};

// `frame` converted to RGBA at `size`; a null image when FFmpeg refuses.
QImage convertedFrame(const AVFrame& frame, QSize size)
{
    const Scaler scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), size.width(),
                                       size.height(), AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    const qsizetype stride = (rowBytes + 2 * scalerPadding - 1) / scalerPadding * scalerPadding;
    const qsizetype bufferBytes = stride * size.height() + scalerPadding;
    if (stride > std::numeric_limits<int>::max() || bufferBytes > std::numeric_limits<int>::max())
        return {};
    const std::unique_ptr<uint8_t, ScalerBufferFreer> buffer(static_cast<uint8_t*>(av_malloc(size_t(bufferBytes))));
    QImage image(size, QImage::Format_RGBA8888);
    if (!buffer || image.isNull())
        return {};
    uint8_t* destination[4] = {buffer.get(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {int(stride), 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, destination, destinationStride) <= 0)
        return {};
    for (int row = 0; row < size.height(); ++row)
        std::memcpy(image.scanLine(row), buffer.get() + row * stride, size_t(rowBytes));
    return image;
}

// `frame` as an image fitted to `bound` once turned by `rotation`.
QImage imageOfFrame(const AVFrame& frame, double rotation, qint64 bound)
{
    const bool quarterTurn = std::lround(std::abs(rotation)) % 180 == 90;
    const QSize stored(frame.width, frame.height);
    const QSize displayed = ImageSource::fittedSize(quarterTurn ? stored.transposed() : stored, bound);
    QImage image = convertedFrame(frame, quarterTurn ? displayed.transposed() : displayed);
    if (image.isNull())
        return {};
    if (std::lround(rotation) % 360 != 0)
        image = image.transformed(QTransform().rotate(-rotation));
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// The first frame at or after `seconds` from the start of the video; a
// null image when there is none.
QImage videoFrameAt(const QString& path, double seconds, qint64 bound, const CancellationCheck& cancelled)
{
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    const FormatContext format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return {};
    const AVStream& stream = *format->streams[index];
    const CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};

    const int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    const int64_t target = start + av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, stream.time_base);
    if (seconds > 0)
        av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD);

    const Frame frame(av_frame_alloc());
    const Packet packet(av_packet_alloc());
    if (!frame || !packet)
        return {};
    // Whether a frame at or past the target came out of the decoder.
    const auto received = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE || pts >= target)
                return true;
            av_frame_unref(frame.get());
        }
        return false;
    };
    bool found = false;
    while (!found && av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            found = received();
        av_packet_unref(packet.get());
        throwIfVideoCancelled(cancelled);
    }
    if (!found && avcodec_send_packet(decoder.get(), nullptr) >= 0)
        found = received();
    if (!found || frame->width <= 0 || frame->height <= 0)
        return {};
    return imageOfFrame(*frame, videoDisplayRotation(stream), bound);
}

} // namespace

QImage decodeVideoFrame(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled)
{
    throwIfVideoCancelled(cancelled);
    if (isSpecialFile(path))
        throw ImageRenditionDecodeError::decodingFailed(path);
    if (QImage image = videoFrameAt(path, 1.0, maxDimension, cancelled); !image.isNull())
        return image;
    throwIfVideoCancelled(cancelled);
    if (QImage image = videoFrameAt(path, 0.0, maxDimension, cancelled); !image.isNull())
        return image;
    throw ImageRenditionDecodeError::decodingFailed(path);
}

} // namespace kestrum::MediaImageDecoder
