#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::testEndpoint;

namespace {

MediaAsset asset(const QString& name)
{
    return MediaAsset(MediaAssetRef{testEndpoint, "file:///shoot/" + name},
                      mediaAssetKindFromFileExtension(pathExtension(name)), name);
}

QStringList namesOf(const std::vector<MediaAsset>& assets)
{
    QStringList names;
    for (const auto& a : assets)
        names.append(*a.displayName);
    return names;
}

} // namespace

TEST(MediaAssetSelection, FiltersAnItemsAssetsKeepingTheirOrder)
{
    // README has no extension and so no known kind.
    const std::vector<MediaAsset> item{asset("IMG_0001.NEF"), asset("IMG_0001.JPG"), asset("IMG_0001.xmp"),
                                       asset("IMG_0001.NEF.dop"), asset("README")};
    const QString decomposedE = QString::fromUtf8("e\u0301");
    struct Case {
        const char* name;
        MediaAssetSelection selection;
        QStringList expected;
    };
    const Case cases[] = {
        {"kind raw", MediaAssetSelection::kind(MediaAssetKind::raw), {"IMG_0001.NEF"}},
        {"kind processed", MediaAssetSelection::kind(MediaAssetKind::processed), {"IMG_0001.JPG"}},
        {"kinds keep list order",
         MediaAssetSelection::kinds({MediaAssetKind::companion, MediaAssetKind::raw}),
         {"IMG_0001.NEF", "IMG_0001.NEF.dop"}},
        {"kinds unsupported", MediaAssetSelection::kinds({MediaAssetKind::unsupported}), {"README"}},
        {"empty kinds", MediaAssetSelection::kinds({}), {}},
        {"lower-case extension matches upper-case asset",
         MediaAssetSelection::fileExtensions({"jpg"}),
         {"IMG_0001.JPG"}},
        {"upper-case extension in the set matches nothing", MediaAssetSelection::fileExtensions({"JPG", "NEF"}), {}},
        {"several extensions",
         MediaAssetSelection::fileExtensions({"dop", "xmp"}),
         {"IMG_0001.xmp", "IMG_0001.NEF.dop"}},
        {"an asset without extension is never kept", MediaAssetSelection::fileExtensions({"", "readme"}), {}},
        {"all",
         MediaAssetSelection::all(),
         {"IMG_0001.NEF", "IMG_0001.JPG", "IMG_0001.xmp", "IMG_0001.NEF.dop", "README"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namesOf(c.selection.selectedAssets(item)), c.expected);
    }
    EXPECT_TRUE(MediaAssetSelection::all().selectedAssets({}).empty());

    // Set elements and the lower-cased extension compare by canonical equivalence.
    const auto accented = MediaAssetSelection::fileExtensions({"j" + decomposedE});
    EXPECT_TRUE(accented.selects(MediaAssetKind::unsupported, QString::fromUtf8("J\u00c9")));
    EXPECT_FALSE(accented.selects(MediaAssetKind::unsupported, std::nullopt));
}

TEST(MediaAssetSelection, EqualityIsCaseAndPayload)
{
    const QString composed = QString::fromUtf8("caf\u00e9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    EXPECT_EQ(MediaAssetSelection::kind(MediaAssetKind::raw), MediaAssetSelection::kind(MediaAssetKind::raw));
    EXPECT_NE(MediaAssetSelection::kind(MediaAssetKind::raw), MediaAssetSelection::kind(MediaAssetKind::video));
    // One kind and a set of that one kind are different cases.
    EXPECT_NE(MediaAssetSelection::kind(MediaAssetKind::raw), MediaAssetSelection::kinds({MediaAssetKind::raw}));
    EXPECT_EQ(MediaAssetSelection::kinds({MediaAssetKind::raw, MediaAssetKind::xmp}),
              MediaAssetSelection::kinds({MediaAssetKind::xmp, MediaAssetKind::raw}));
    EXPECT_EQ(MediaAssetSelection::fileExtensions({"jpg", composed}),
              MediaAssetSelection::fileExtensions({decomposed, "jpg"}));
    EXPECT_NE(MediaAssetSelection::fileExtensions({"jpg"}), MediaAssetSelection::fileExtensions({"JPG"}));
    EXPECT_NE(MediaAssetSelection::fileExtensions({}), MediaAssetSelection::kinds({}));
    EXPECT_EQ(MediaAssetSelection::all(), MediaAssetSelection::all());
    EXPECT_NE(MediaAssetSelection::all(), MediaAssetSelection::kinds({}));

    EXPECT_EQ(MediaAssetSelection::kind(MediaAssetKind::video).assetKind(), MediaAssetKind::video);
    EXPECT_EQ(MediaAssetSelection::kinds({MediaAssetKind::video}).assetKind(), std::nullopt);
    EXPECT_EQ(MediaAssetSelection::all().kind(), MediaAssetSelection::Kind::all);
}
