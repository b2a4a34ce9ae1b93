#pragma once

// Small video files made at test time with FFmpeg's own encoders: Motion
// JPEG in a QuickTime container, red for the first second and blue after
// it, optionally with a display rotation and a creation date.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <QFile>
#include <QSize>
#include <QString>

namespace kestrum::test {

inline bool writeTestVideo(const QString& path, QSize size, int frames, int framesPerSecond, double rotation = 0,
                           const char* creationTime = nullptr)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mov", encodedPath.constData()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = size.width();
    context->height = size.height();
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    context->time_base = AVRational{1, framesPerSecond};
    context->framerate = AVRational{framesPerSecond, 1};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(context, codec, nullptr) >= 0;
    ok = ok && avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    stream->time_base = context->time_base;
    if (rotation != 0) {
        auto* matrix =
            reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        av_display_rotation_set(matrix, rotation);
    }
    if (creationTime)
        av_dict_set(&format->metadata, "creation_time", creationTime, 0);
    ok = ok && avio_open(&format->pb, encodedPath.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    frame->format = context->pix_fmt;
    frame->width = context->width;
    frame->height = context->height;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_packet(context, packet) == 0) {
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    for (int i = 0; ok && i < frames; ++i) {
        av_frame_make_writable(frame);
        const bool red = i < framesPerSecond;
        const uint8_t y = red ? 76 : 29, u = red ? 85 : 255, v = red ? 255 : 107;
        for (int row = 0; row < frame->height; ++row)
            memset(frame->data[0] + row * frame->linesize[0], y, size_t(frame->width));
        for (int row = 0; row < frame->height / 2; ++row) {
            memset(frame->data[1] + row * frame->linesize[1], u, size_t(frame->width / 2));
            memset(frame->data[2] + row * frame->linesize[2], v, size_t(frame->width / 2));
        }
        frame->pts = i;
        ok = avcodec_send_frame(context, frame) >= 0;
        drain();
    }
    if (ok) {
        avcodec_send_frame(context, nullptr);
        drain();
        av_write_trailer(format);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

} // namespace kestrum::test
