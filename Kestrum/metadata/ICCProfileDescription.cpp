#include "Kestrum/metadata/ICCProfileDescription.h"

#include <lcms2.h>

#include <limits>
#include <memory>
#include <vector>

namespace kestrum {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

} // namespace

std::optional<QString> iccProfileDescription(QByteArrayView profile)
{
    if (profile.isEmpty() || profile.size() > qsizetype(std::numeric_limits<cmsUInt32Number>::max()))
        return std::nullopt;
    // The colour engine checks the header and skips tags that reach past the
    // profile's end, so damaged profiles give no description.
    const std::unique_ptr<void, ProfileCloser> handle(
        cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size())));
    if (!handle)
        return std::nullopt;
    const cmsUInt32Number size = cmsGetProfileInfo(handle.get(), cmsInfoDescription, "en", "US", nullptr, 0);
    if (size < sizeof(wchar_t))
        return std::nullopt;
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (cmsGetProfileInfo(handle.get(), cmsInfoDescription, "en", "US", text.data(), size) == 0)
        return std::nullopt;
    return QString::fromWCharArray(text.data());
}

} // namespace kestrum
