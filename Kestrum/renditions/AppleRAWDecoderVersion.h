#pragma once

#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace kestrum {

// A version of the platform RAW decoder, named by its version number. No
// such decoder exists on this platform, so a decode step asking for one
// fails and the decoder chain moves on; the stored preference is kept as is.
enum class AppleRAWDecoderVersion { version6 = 6, version7 = 7, version8 = 8, version9 = 9 };

// Every version, in ascending order.
inline constexpr std::array<AppleRAWDecoderVersion, 4> allAppleRAWDecoderVersions{
    AppleRAWDecoderVersion::version6, AppleRAWDecoderVersion::version7, AppleRAWDecoderVersion::version8,
    AppleRAWDecoderVersion::version9};

// The version number, 6 to 9.
constexpr int rawValue(AppleRAWDecoderVersion version)
{
    return static_cast<int>(version);
}

// The version with that number; nothing outside 6 to 9.
constexpr std::optional<AppleRAWDecoderVersion> appleRAWDecoderVersionFromRawValue(qint64 rawValue)
{
    for (const auto version : allAppleRAWDecoderVersions) {
        if (static_cast<int>(version) == rawValue)
            return version;
    }
    return std::nullopt;
}

// The decoder version names the platform RAW decoder knows a version by: its
// number alone, then its number followed by ".dng". The newest version is
// known only to a platform release this system never runs on, so its list is
// empty.
QStringList coreImageDecoderVersions(AppleRAWDecoderVersion version);

// The versions the platform RAW decoder supports, as the settings offer
// them: none here, since that decoder does not exist on this platform.
// Computed once per process.
const std::vector<AppleRAWDecoderVersion>& supportedAppleRAWDecoderVersions();

} // namespace kestrum
