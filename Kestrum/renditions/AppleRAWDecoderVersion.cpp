#include "Kestrum/renditions/AppleRAWDecoderVersion.h"

namespace kestrum {

QStringList coreImageDecoderVersions(AppleRAWDecoderVersion version)
{
    if (version == AppleRAWDecoderVersion::version9)
        return {};
    const QString number = QString::number(rawValue(version));
    return {number, number + QStringLiteral(".dng")};
}

const std::vector<AppleRAWDecoderVersion>& supportedAppleRAWDecoderVersions()
{
    // A version counts as supported when the platform decoder lists camera
    // models for one of its names; without that decoder no version does.
    static const std::vector<AppleRAWDecoderVersion> versions;
    return versions;
}

} // namespace kestrum
