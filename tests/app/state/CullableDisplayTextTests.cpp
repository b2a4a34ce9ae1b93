#include "app/state/CullableDisplayText.h"

#include "Kestrum/sessionmodel/SessionCullable.h"

#include <gtest/gtest.h>

using kestrum::MediaAsset;
using kestrum::MediaAssetKind;

namespace {

MediaAsset displayTextAsset(const QString& name, MediaAssetKind kind, std::optional<QString> displayName = {})
{
    return MediaAsset(kestrum::MediaAssetRef{{"E"}, "file:///card/" + name}, kind,
                      displayName ? displayName : std::optional<QString>(name));
}

kestrum::Cullable displayTextItem(std::optional<QString> baseName, std::vector<MediaAsset> assets)
{
    return kestrum::Cullable{kestrum::CullableRef{{"E"}, "item"}, std::move(baseName), std::move(assets)};
}

} // namespace

TEST(CullableDisplayText, DisplayTitle)
{
    MediaAsset unnamed = displayTextAsset("IMG_0001.JPG", MediaAssetKind::processed);
    unnamed.displayName.reset();
    MediaAsset blank = displayTextAsset("IMG_0001.CR3", MediaAssetKind::raw, QString());

    struct Case {
        const char* name;
        kestrum::Cullable item;
        QString title;
    };
    const Case cases[] = {
        {"base name wins", displayTextItem("IMG_0001", {displayTextAsset("Other.JPG", MediaAssetKind::processed)}),
         "IMG_0001"},
        {"no base name, no assets", displayTextItem(QString(), {}), "—"},
        {"absent base name, no assets", displayTextItem(std::nullopt, {}), "—"},
        {"first named asset, extension removed",
         displayTextItem(QString(), {unnamed, blank, displayTextAsset("IMG_0002.CR3", MediaAssetKind::raw)}),
         "IMG_0002"},
        {"only the last extension goes",
         displayTextItem(std::nullopt, {displayTextAsset("shot.edit.jpg", MediaAssetKind::processed)}), "shot.edit"},
        {"a name given as a path gives its last component",
         displayTextItem(std::nullopt,
                         {displayTextAsset("x.jpg", MediaAssetKind::processed, QString("DCIM/100/IMG_7.JPG"))}),
         "IMG_7"},
        {"a name without extension is kept",
         displayTextItem(std::nullopt, {displayTextAsset("README", MediaAssetKind::unsupported)}), "README"},
        {"a hidden file name keeps its dot",
         displayTextItem(std::nullopt, {displayTextAsset(".hidden", MediaAssetKind::unsupported)}), ".hidden"},
        {"assets without names", displayTextItem(std::nullopt, {unnamed, blank}), "—"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vantrel::displayTitle(c.item), c.title);
        EXPECT_EQ(vantrel::displayTitle(kestrum::SessionCullable(c.item)), c.title);
    }
}

TEST(CullableDisplayText, FileTypeLabel)
{
    MediaAsset withoutExtension = displayTextAsset("README", MediaAssetKind::unsupported);
    ASSERT_FALSE(withoutExtension.fileExtension);

    struct Case {
        const char* name;
        std::vector<MediaAsset> assets;
        QString label;
    };
    const Case cases[] = {
        {"no assets", {}, "—"},
        {"RAW, JPEG and sidecar",
         {displayTextAsset("A.CR3", MediaAssetKind::raw), displayTextAsset("A.JPG", MediaAssetKind::processed),
          displayTextAsset("A.xmp", MediaAssetKind::xmp)},
         "CR3+JPG"},
        {"the RAW file comes first whatever the stored order",
         {displayTextAsset("A.jpg", MediaAssetKind::processed), displayTextAsset("A.cr3", MediaAssetKind::raw)},
         "CR3+JPG"},
        {"sidecars only",
         {displayTextAsset("A.xmp", MediaAssetKind::xmp), displayTextAsset("A.pp3", MediaAssetKind::companion)},
         "—"},
        {"extensions differing in case give one part",
         {displayTextAsset("A.jpg", MediaAssetKind::processed), displayTextAsset("B.JPG", MediaAssetKind::processed)},
         "JPG"},
        {"within a kind by extension",
         {displayTextAsset("A.tif", MediaAssetKind::processed), displayTextAsset("A.HEIC", MediaAssetKind::processed),
          displayTextAsset("A.jpg", MediaAssetKind::processed)},
         "HEIC+JPG+TIF"},
        {"thumbnails and unsupported files stay, last",
         {displayTextAsset("A.dat", MediaAssetKind::unsupported), displayTextAsset("A.thm", MediaAssetKind::thumbnail),
          displayTextAsset("A.mov", MediaAssetKind::video)},
         "MOV+THM+DAT"},
        {"a file without extension adds nothing",
         {withoutExtension, displayTextAsset("A.NEF", MediaAssetKind::raw)},
         "NEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = displayTextItem("A", c.assets);
        EXPECT_EQ(vantrel::fileTypeLabel(item), c.label);
        EXPECT_EQ(vantrel::fileTypeLabel(kestrum::SessionCullable(item)), c.label);
    }
}
