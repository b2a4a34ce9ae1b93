#pragma once

// Which kind of asset a file is, from its extension alone. The tables hold
// lowercase extensions without a dot; they are fixed.

#include "Kestrum/model/MediaAssetKind.h"

#include <QStringView>

#include <array>
#include <string_view>

namespace kestrum {

inline constexpr std::array<std::u16string_view, 14> rawFileExtensions{
    u"3fr", u"arw", u"cr2", u"cr3", u"dng", u"fff", u"iiq", u"nef", u"nrw", u"orf", u"ori", u"pef", u"raf", u"rw2"};

inline constexpr std::array<std::u16string_view, 13> processedFileExtensions{
    u"jpg", u"jpeg", u"jxl", u"heic", u"heif", u"hif", u"png", u"tiff", u"tif", u"gif", u"webp", u"bmp", u"avif"};

inline constexpr std::array<std::u16string_view, 6> videoFileExtensions{u"mov", u"mp4", u"m4v", u"avi", u"mkv", u"mts"};

inline constexpr std::array<std::u16string_view, 4> companionFileExtensions{u"aae", u"dop", u"on1", u"pp3"};

inline constexpr std::u16string_view xmpFileExtension{u"xmp"};

// The kind of a file with `extension` (given without its dot). The
// extension is lowercased and otherwise taken as it is: ".jpg", " jpg" and
// "" are `unsupported`, as is anything in no table. Never `thumbnail`.
MediaAssetKind mediaAssetKindFromFileExtension(QStringView extension);

} // namespace kestrum
