#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/metadata/VideoMetadata.h"

namespace kestrum {

void TemplateRenderer::addVideoVariables(TemplateVariableMap& map, const std::optional<VideoMetadata>& video,
                                         TemplateOutputStyle style)
{
    if (!video)
        return;
    const VideoMetadata& v = *video;
    const bool display = style == TemplateOutputStyle::display;
    const auto set = [&map](const QString& name, const std::optional<QString>& value) {
        setTemplateVariable(map, name, value);
    };
    const auto when = [](bool present, auto&& make) -> std::optional<QString> {
        if (!present)
            return std::nullopt;
        return make();
    };

    set(QStringLiteral("VideoDuration"),
        when(v.durationSeconds.has_value(), [&] { return durationText(*v.durationSeconds, style); }));
    set(QStringLiteral("VideoDurationSeconds"),
        when(v.durationSeconds.has_value(), [&] { return twoDecimalText(*v.durationSeconds); }));
    set(QStringLiteral("VideoFrameRate"),
        when(v.nominalFrameRate.has_value(), [&] { return twoDecimalText(*v.nominalFrameRate); }));
    set(QStringLiteral("VideoCodec"), v.codec);
    set(QStringLiteral("VideoBitRate"), when(v.estimatedDataRate.has_value(), [&] {
            return QString::asprintf("%.1f", *v.estimatedDataRate / 1'000'000.0) +
                   (display ? QStringLiteral(" Mbps") : QStringLiteral("Mbps"));
        }));
    set(QStringLiteral("VideoHasAudio"),
        when(v.hasAudio.has_value(), [&] { return *v.hasAudio ? QStringLiteral("1") : QStringLiteral("0"); }));
    set(QStringLiteral("VideoWhiteBalance"),
        when(v.whiteBalanceKelvin.has_value(), [&] { return QString::number(*v.whiteBalanceKelvin) + u'K'; }));
    set(QStringLiteral("VideoShutterAngle"), when(v.shutterAngle.has_value(), [&] {
            return twoDecimalText(*v.shutterAngle) + (display ? QStringLiteral("\u00B0") : QStringLiteral("deg"));
        }));
}

} // namespace kestrum
