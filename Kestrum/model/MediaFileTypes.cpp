#include "Kestrum/model/MediaFileTypes.h"

#include "Kestrum/core/TextCompare.h"

#include <algorithm>

namespace kestrum {

namespace {

template <std::size_t N> bool contains(const std::array<std::u16string_view, N>& table, QStringView extension)
{
    return std::any_of(table.begin(), table.end(),
                       [extension](std::u16string_view entry) { return QStringView(entry) == extension; });
}

} // namespace

MediaAssetKind mediaAssetKindFromFileExtension(QStringView extension)
{
    // Canonically equivalent spellings match alike, so compare NFC forms.
    const QString key = toNFC(extension.toString().toLower());
    if (contains(rawFileExtensions, key))
        return MediaAssetKind::raw;
    if (contains(processedFileExtensions, key))
        return MediaAssetKind::processed;
    if (contains(videoFileExtensions, key))
        return MediaAssetKind::video;
    if (QStringView(xmpFileExtension) == key)
        return MediaAssetKind::xmp;
    if (contains(companionFileExtensions, key))
        return MediaAssetKind::companion;
    return MediaAssetKind::unsupported;
}

} // namespace kestrum
