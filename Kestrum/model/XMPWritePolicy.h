#pragma once

#include "Kestrum/model/XMPWritePlacement.h"

#include <QStringView>

#include <optional>

namespace kestrum {

// Where a metadata write puts the XMP of each kind of file. Only JPEG
// ("jpg", "jpeg"), HEIF ("heic", "heif", "hif") and DNG ("dng") files can
// take embedded metadata; every other format only ever gets the sidecar.
// XMPWriteTarget.h turns a policy and an item's files into write targets.
struct XMPWritePolicy {
    constexpr XMPWritePolicy(XMPWritePlacement jpeg, XMPWritePlacement heif, XMPWritePlacement dng,
                             bool usesSidecarFallback, bool writesSidecarAlongsideEmbedded)
        : jpeg(jpeg), heif(heif), dng(dng), usesSidecarFallback(usesSidecarFallback),
          writesSidecarAlongsideEmbedded(writesSidecarAlongsideEmbedded)
    {
    }

    XMPWritePlacement jpeg;
    XMPWritePlacement heif;
    XMPWritePlacement dng;
    // Files whose metadata is not embedded get it in the sidecar; when false
    // they get no target (a locked file placed `embedded` still gets the
    // sidecar).
    bool usesSidecarFallback;
    // When anything of the item is embedded, the sidecar is written too.
    bool writesSidecarAlongsideEmbedded;

    // The placement for a file with `extension` (without its dot, any letter
    // case); nothing for a format that is never embedded into.
    std::optional<XMPWritePlacement> placementForExtension(QStringView extension) const;

    static const XMPWritePolicy sidecarOnly;
    static const XMPWritePolicy embeddedJPEG;
    static const XMPWritePolicy embeddedJPEGWithoutFallback;
    static const XMPWritePolicy embeddedJPEGWithSidecar;
    static const XMPWritePolicy embeddedDNG;
    static const XMPWritePolicy embeddedJPEGAndDNG;

    friend bool operator==(const XMPWritePolicy&, const XMPWritePolicy&) = default;
};

inline constexpr XMPWritePolicy XMPWritePolicy::sidecarOnly{XMPWritePlacement::sidecar, XMPWritePlacement::sidecar,
                                                            XMPWritePlacement::sidecar, true, false};
inline constexpr XMPWritePolicy XMPWritePolicy::embeddedJPEG{XMPWritePlacement::embedded, XMPWritePlacement::sidecar,
                                                             XMPWritePlacement::sidecar, true, false};
inline constexpr XMPWritePolicy XMPWritePolicy::embeddedJPEGWithoutFallback{
    XMPWritePlacement::embedded, XMPWritePlacement::sidecar, XMPWritePlacement::sidecar, false, false};
inline constexpr XMPWritePolicy XMPWritePolicy::embeddedJPEGWithSidecar{
    XMPWritePlacement::embedded, XMPWritePlacement::sidecar, XMPWritePlacement::sidecar, true, true};
inline constexpr XMPWritePolicy XMPWritePolicy::embeddedDNG{XMPWritePlacement::sidecar, XMPWritePlacement::sidecar,
                                                            XMPWritePlacement::embedded, true, false};
inline constexpr XMPWritePolicy XMPWritePolicy::embeddedJPEGAndDNG{
    XMPWritePlacement::embedded, XMPWritePlacement::sidecar, XMPWritePlacement::embedded, true, false};

} // namespace kestrum
