#pragma once

#include "Kestrum/renditions/AppleRAWDecoderVersion.h"

#include <QHash>
#include <QStringView>

#include <functional>

namespace kestrum {

// The decoder a RAW file is tried with first; the decoder chain falls back
// to the others from there. Only `appleRAW` carries a payload, the decoder
// version. Values are built through the static functions named after the
// cases.
class RawDecodingPreference {
public:
    enum class Kind {
        embeddedPreview, // the JPEG or bitmap preview embedded in the RAW file
        imageIO,         // a thumbnail decoded by the image library from the RAW data itself
        appleRAW,        // the platform RAW decoder at the given version
        libRawDemosaic,  // a full demosaic
    };

    static constexpr RawDecodingPreference embeddedPreview() { return RawDecodingPreference(Kind::embeddedPreview); }
    static constexpr RawDecodingPreference imageIO() { return RawDecodingPreference(Kind::imageIO); }
    static constexpr RawDecodingPreference appleRAW(AppleRAWDecoderVersion version)
    {
        return RawDecodingPreference(Kind::appleRAW, version);
    }
    static constexpr RawDecodingPreference libRawDemosaic() { return RawDecodingPreference(Kind::libRawDemosaic); }

    // The preference a RAW decoder setting holds: "embedded", "imageIO",
    // "libRaw", or "appleRAW" immediately followed by a version number from 6
    // to 9 ("appleRAW7"). Any other text, in any other spelling, means
    // `embeddedPreview`.
    static RawDecodingPreference fromSettingValue(QStringView value);

    constexpr Kind kind() const { return kind_; }
    // The version of an `appleRAW` preference; nothing for the other cases.
    constexpr std::optional<AppleRAWDecoderVersion> appleRAWVersion() const { return version_; }

    // Same case and, for `appleRAW`, the same version.
    friend constexpr bool operator==(const RawDecodingPreference&, const RawDecodingPreference&) = default;

private:
    constexpr explicit RawDecodingPreference(Kind kind, std::optional<AppleRAWDecoderVersion> version = std::nullopt)
        : kind_(kind), version_(version)
    {
    }

    Kind kind_;
    std::optional<AppleRAWDecoderVersion> version_;
};

// Feeds the case and, for `appleRAW`, the version number.
inline size_t qHash(const RawDecodingPreference& preference, size_t seed = 0) noexcept
{
    if (const auto version = preference.appleRAWVersion())
        return qHashMulti(seed, static_cast<int>(preference.kind()), rawValue(*version));
    return qHashMulti(seed, static_cast<int>(preference.kind()));
}

} // namespace kestrum

template <> struct std::hash<kestrum::RawDecodingPreference> {
    size_t operator()(const kestrum::RawDecodingPreference& preference) const noexcept
    {
        return kestrum::qHash(preference);
    }
};
