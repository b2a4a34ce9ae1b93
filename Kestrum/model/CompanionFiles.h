#pragma once

// Which companion files (another program's settings beside a photo) travel
// with a selection of an item's files.

#include "Kestrum/model/MediaAsset.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace kestrum {

// For a companion file named stem.PRIMARY.companion ("DSC_0001.NEF.dop"),
// the primary extension with its letter case ("NEF"); nothing for any other
// path, including one whose inner extension is not a RAW, processed or
// video extension ("x.xmp.dop", "IMG_0001.AAE").
std::optional<QString> companionPrimaryExtension(QStringView path);

// `selected` (some of the item's assets `all`), unchanged, followed by the
// companion assets of `all` that go with it, in the order of `all`:
// - one named after a primary extension ("DSC_0001.NEF.dop") goes when a
//   selected primary asset has that extension (any letter case);
// - any other ("IMG_0001.AAE") goes only when every primary asset of the
//   item is selected.
// XMP sidecars, thumbnails, unsupported files and assets already selected
// are never added.
std::vector<MediaAsset> addingCompanions(const std::vector<MediaAsset>& all, const std::vector<MediaAsset>& selected);

} // namespace kestrum
