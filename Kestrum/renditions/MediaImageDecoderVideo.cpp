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

// `frame` as an image fitted to `bound` once turned by `rotation`.
QImage imageOfFrame(const AVFrame& frame, double rotation, qint64 bound)
{
    const bool quarterTurn = std::lround(std::abs(rotation)) % 180 == 90;
    const QSize stored(frame.width, frame.height);
    const QSize displayed = ImageSource::fittedSize(quarterTurn ? stored.transposed() : stored, bound);
    const QSize scaled = quarterTurn ? displayed.transposed() : displayed;
    const Scaler scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), scaled.width(),
                                       scaled.height(), AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    QImage image(scaled, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    uint8_t* destination[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, destination, destinationStride);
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
