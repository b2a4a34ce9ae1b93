#include "Kestrum/metadata/VideoMetadataReader.h"

#include "Kestrum/metadata/VideoDisplayRotation.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/model/MediaEndpointReadError.h"

#include <QFile>
#include <QRegularExpression>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace kestrum {

namespace {

// FFmpeg's own diagnostics go to the engine log instead of standard error.
void routeFFmpegLogging()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_callback([](void*, int level, const char* format, va_list arguments) {
            if (level > AV_LOG_WARNING)
                return;
            char line[1024];
            std::vsnprintf(line, sizeof line, format, arguments);
            qCDebug(lcMediaEndpoint, "FFmpeg: %s", line);
        });
    });
}

[[noreturn]] void throwFFmpegError(int code, const QString& path)
{
    if (code < 0 && -code < 4096 && AVERROR(-code) == code && code != AVERROR_EOF)
        throw std::system_error(-code, std::generic_category(), QFile::encodeName(path).toStdString());
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    throw std::runtime_error(text);
}

std::optional<QString> tag(const AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    if (!entry || !entry->value || !*entry->value)
        return std::nullopt;
    return QString::fromUtf8(entry->value);
}

std::optional<QString> firstTag(const AVFormatContext& context, const AVStream& stream,
                                std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (auto value = tag(context.metadata, key))
            return value;
        if (auto value = tag(stream.metadata, key))
            return value;
    }
    return std::nullopt;
}

QString codecDisplayName(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_H264:
        return QStringLiteral("H.264");
    case AV_CODEC_ID_HEVC:
        return QStringLiteral("HEVC");
    case AV_CODEC_ID_PRORES:
        return QStringLiteral("Apple ProRes");
    case AV_CODEC_ID_MPEG4:
        return QStringLiteral("MPEG-4 Video");
    case AV_CODEC_ID_MJPEG:
        return QStringLiteral("Motion JPEG");
    case AV_CODEC_ID_AV1:
        return QStringLiteral("AV1");
    case AV_CODEC_ID_VP9:
        return QStringLiteral("VP9");
    default:
        break;
    }
    const char* name = avcodec_get_name(codec);
    return QString::fromUtf8(name ? name : "unknown").toUpper();
}

// An ISO 6709 position ("+48.8577+002.2950+035.000/").
void readLocation(const QString& text, EXIFData& exif)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]\d+(?:\.\d+)?)([+-]\d+(?:\.\d+)?)([+-]\d+(?:\.\d+)?)?)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return;
    exif.gpsLatitude = match.captured(1).toDouble();
    exif.gpsLongitude = match.captured(2).toDouble();
    if (match.hasCaptured(3) && !match.captured(3).isEmpty())
        exif.gpsAltitude = match.captured(3).toDouble();
}

} // namespace

VideoMetadataReadResult readVideoMetadata(const QString& path, const std::stop_token& stop)
{
    checkCancellation(stop);
    if (isSpecialFile(path))
        throw MediaEndpointReadError::unreadable();
    routeFFmpegLogging();
    AVFormatContext* opened = nullptr;
    const QByteArray encoded = QFile::encodeName(path);
    if (const int status = avformat_open_input(&opened, encoded.constData(), nullptr, nullptr); status < 0)
        throwFFmpegError(status, path);
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> context(&opened, avformat_close_input);
    if (const int status = avformat_find_stream_info(opened, nullptr); status < 0)
        throwFFmpegError(status, path);
    const int videoIndex = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0)
        throw MediaEndpointReadError::unreadable();
    const AVStream& stream = *opened->streams[videoIndex];
    const AVCodecParameters& codec = *stream.codecpar;

    VideoMetadataReadResult result;
    if (opened->duration != AV_NOPTS_VALUE && opened->duration > 0)
        result.video.durationSeconds = double(opened->duration) / AV_TIME_BASE;
    const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        result.video.nominalFrameRate = av_q2d(rate);
    result.video.codec = codecDisplayName(codec.codec_id);
    if (codec.bit_rate > 0)
        result.video.estimatedDataRate = double(codec.bit_rate);
    else if (opened->bit_rate > 0)
        result.video.estimatedDataRate = double(opened->bit_rate);
    result.video.hasAudio = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;

    EXIFData& exif = result.exif;
    if (codec.width > 0 && codec.height > 0) {
        const bool quarterTurn = std::lround(std::abs(videoDisplayRotation(stream))) % 180 == 90;
        exif.imageWidth = quarterTurn ? codec.height : codec.width;
        exif.imageHeight = quarterTurn ? codec.width : codec.height;
    }
    if (auto created = firstTag(*opened, stream, {"com.apple.quicktime.creationdate", "creation_time"})) {
        QDateTime date = QDateTime::fromString(*created, Qt::ISODateWithMs);
        if (!date.isValid())
            date = QDateTime::fromString(*created, Qt::ISODate);
        if (date.isValid())
            exif.dateTimeOriginal = date.toUTC();
    }
    exif.make = firstTag(*opened, stream, {"com.apple.quicktime.make", "make"});
    exif.model = firstTag(*opened, stream, {"com.apple.quicktime.model", "model"});
    exif.software = firstTag(*opened, stream, {"com.apple.quicktime.software", "encoder"});
    if (auto location = firstTag(*opened, stream, {"com.apple.quicktime.location.ISO6709", "location"}))
        readLocation(*location, exif);
    return result;
}

} // namespace kestrum
