#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/metadata/IPTCLocation.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <numeric>

namespace kestrum {

namespace {

// Whether `x` is a whole number that fits a 64-bit integer.
bool isWholeInteger(double x)
{
    return std::isfinite(x) && x == std::trunc(x) && x >= -9.2e18 && x <= 9.2e18;
}

// A whole number as an integer text; values beyond 64 bits and non-finite
// values get a plain text of their own instead of overflowing.
QString integerText(double x)
{
    if (isWholeInteger(x))
        return QString::number(static_cast<qint64>(x));
    if (std::isfinite(x))
        return QString::number(x, 'f', 0);
    return QString::number(x);
}

QString fixedText(double x, int decimals)
{
    if (!std::isfinite(x))
        return QString::number(x);
    return QString::asprintf("%.*f", decimals, x);
}

} // namespace

QString TemplateRenderer::apertureText(double fNumber)
{
    if (isWholeInteger(fNumber))
        return u'f' + integerText(fNumber);
    return u'f' + fixedText(fNumber, 1);
}

QString TemplateRenderer::shutterSpeedText(double seconds, TemplateOutputStyle style)
{
    if (seconds > 0 && seconds < 1)
        return u'1' + QChar(style == TemplateOutputStyle::display ? u'/' : u'-') + integerText(std::round(1 / seconds));
    // Zero and negative times have no reciprocal: they read as plain seconds.
    if (isWholeInteger(seconds))
        return integerText(seconds) + u's';
    return fixedText(seconds, 1) + u's';
}

QString TemplateRenderer::exposureCompensationText(double ev)
{
    const QString sign = ev >= 0 ? QStringLiteral("+") : QString();
    if (isWholeInteger(ev))
        return sign + integerText(ev);
    return sign + fixedText(ev, 1);
}

QString TemplateRenderer::oneDecimalText(double value)
{
    const double rounded = std::round(value * 10) / 10;
    if (isWholeInteger(rounded))
        return integerText(rounded);
    return fixedText(rounded, 1);
}

QString TemplateRenderer::durationText(double seconds, TemplateOutputStyle style)
{
    const double rounded = std::round(seconds);
    qint64 s = 0;
    if (rounded > 9.2e18)
        s = std::numeric_limits<qint64>::max();
    else if (rounded > 0)
        s = static_cast<qint64>(rounded);
    const char separator = style == TemplateOutputStyle::display ? ':' : '-';
    return QString::asprintf("%02lld%c%02lld%c%02lld", static_cast<long long>(s / 3600), separator,
                             static_cast<long long>((s % 3600) / 60), separator, static_cast<long long>(s % 60));
}

QString TemplateRenderer::twoDecimalText(double value)
{
    const double rounded = std::round(value * 100) / 100;
    if (isWholeInteger(rounded))
        return integerText(rounded);
    QString text = fixedText(rounded, 2);
    if (std::isfinite(rounded)) {
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    return text;
}

QString TemplateRenderer::fileSizeText(qint64 byteCount)
{
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = kb * 1024;
    constexpr qint64 gb = mb * 1024;
    if (byteCount >= gb)
        return QString::asprintf("%.1fGB", double(byteCount) / double(gb));
    if (byteCount >= mb)
        return QString::number(byteCount / mb) + QStringLiteral("MB");
    if (byteCount < kb)
        return QString::number(byteCount) + u'B';
    return QString::number(byteCount / kb) + QStringLiteral("KB");
}

QString TemplateRenderer::aspectRatioText(qint64 width, qint64 height, TemplateOutputStyle style)
{
    if (width < 1 || height < 1)
        return QStringLiteral("Unknown");
    const qint64 divisor = std::gcd(width, height);
    return QString::number(width / divisor) + QChar(style == TemplateOutputStyle::display ? u':' : u'x') +
           QString::number(height / divisor);
}

QString TemplateRenderer::mediaTypeText(const Cullable& cullable)
{
    bool hasVideo = false;
    for (const auto& asset : cullable.assets) {
        if (asset.kind == MediaAssetKind::raw || asset.kind == MediaAssetKind::processed)
            return QStringLiteral("Photo");
        hasVideo = hasVideo || asset.kind == MediaAssetKind::video;
    }
    return hasVideo ? QStringLiteral("Video") : QStringLiteral("Photo");
}

QString TemplateRenderer::locationText(const IPTCLocation& location)
{
    QStringList parts;
    for (const auto* field : {&location.sublocation, &location.city, &location.provinceState, &location.countryName}) {
        if (*field && !(*field)->isEmpty())
            parts << **field;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace kestrum
