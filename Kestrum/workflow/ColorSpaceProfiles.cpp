#include "Kestrum/workflow/ColorSpaceProfiles.h"

#include <lcms2.h>

#include <array>
#include <memory>

namespace kestrum::ColorSpaceProfiles {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct ToneCurveFreer {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

constexpr cmsCIExyY d65{0.3127, 0.3290, 1.0};

Profile rgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve)
{
    std::unique_ptr<cmsToneCurve, ToneCurveFreer> owned(curve);
    std::array<cmsToneCurve*, 3> curves{owned.get(), owned.get(), owned.get()};
    return Profile(cmsCreateRGBProfile(&d65, &primaries, curves.data()));
}

void describe(cmsHPROFILE profile, const char* text)
{
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", text);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
}

QByteArray saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    bytes.resize(qsizetype(size));
    return bytes;
}

QByteArray makeProfile(ColorSpaceOption option)
{
    Profile profile;
    const char* description = "sRGB IEC61966-2.1";
    switch (option) {
    case ColorSpaceOption::sRGB:
        profile.reset(cmsCreate_sRGBProfile());
        break;
    case ColorSpaceOption::displayP3: {
        // The sRGB transfer curve over the DCI-P3 primaries.
        const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
        profile = rgbProfile({{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}},
                             cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
        description = "Display P3";
        break;
    }
    case ColorSpaceOption::adobeRGB:
        profile = rgbProfile({{0.6400, 0.3300, 1.0}, {0.2100, 0.7100, 1.0}, {0.1500, 0.0600, 1.0}},
                             cmsBuildGamma(nullptr, 563.0 / 256.0));
        description = "Adobe RGB (1998)";
        break;
    }
    if (!profile)
        return {};
    describe(profile.get(), description);
    return saved(profile.get());
}

} // namespace

const QByteArray& iccProfile(ColorSpaceOption option)
{
    static const std::array<QByteArray, 3> profiles{makeProfile(ColorSpaceOption::sRGB),
                                                    makeProfile(ColorSpaceOption::displayP3),
                                                    makeProfile(ColorSpaceOption::adobeRGB)};
    return profiles[static_cast<size_t>(option)];
}

QColorSpace colorSpace(ColorSpaceOption option)
{
    QColorSpace space = QColorSpace::fromIccProfile(iccProfile(option));
    if (space.isValid())
        return space;
    // Qt reads every profile made above; its own definitions stand in if a
    // later Qt refused one.
    switch (option) {
    case ColorSpaceOption::sRGB:
        return QColorSpace(QColorSpace::SRgb);
    case ColorSpaceOption::displayP3:
        return QColorSpace(QColorSpace::DisplayP3);
    case ColorSpaceOption::adobeRGB:
        break;
    }
    return QColorSpace(QColorSpace::AdobeRgb);
}

} // namespace kestrum::ColorSpaceProfiles
