#include "Kestrum/renditions/RawDecodingPreference.h"

namespace kestrum {

RawDecodingPreference RawDecodingPreference::fromSettingValue(QStringView value)
{
    if (value == u"imageIO")
        return imageIO();
    if (value == u"libRaw")
        return libRawDemosaic();
    static constexpr QStringView appleRAWPrefix = u"appleRAW";
    if (value.size() == appleRAWPrefix.size() + 1 && value.startsWith(appleRAWPrefix)) {
        const QChar digit = value.back();
        if (digit >= u'0' && digit <= u'9') {
            if (const auto version = appleRAWDecoderVersionFromRawValue(digit.unicode() - u'0'))
                return appleRAW(*version);
        }
    }
    return embeddedPreview();
}

} // namespace kestrum
