#include "Kestrum/model/CompanionFiles.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

using kestrum::MediaAsset;
using kestrum::MediaAssetKind;
using vantrel::test::testEndpoint;

namespace {

// An asset of a folder: reference "file:///photos/<name>", shown as `name`.
MediaAsset folderAsset(const QString& name, MediaAssetKind kind)
{
    return MediaAsset(kestrum::MediaAssetRef{testEndpoint, QStringLiteral("file:///photos/") + name}, kind, name);
}

MediaAsset raw(const QString& name)
{
    return folderAsset(name, MediaAssetKind::raw);
}
MediaAsset processed(const QString& name)
{
    return folderAsset(name, MediaAssetKind::processed);
}
MediaAsset video(const QString& name)
{
    return folderAsset(name, MediaAssetKind::video);
}
MediaAsset companion(const QString& name)
{
    return folderAsset(name, MediaAssetKind::companion);
}
MediaAsset xmp(const QString& name)
{
    return folderAsset(name, MediaAssetKind::xmp);
}

// The display names (or reference texts) of assets, for readable failures.
QStringList names(const std::vector<MediaAsset>& assets)
{
    QStringList out;
    for (const MediaAsset& asset : assets)
        out.append(asset.displayName.value_or(asset.ref.rawValue));
    return out;
}

struct SelectionCase {
    const char* what;
    std::vector<MediaAsset> selected;
    QStringList expected;
};

void expectSelections(const std::vector<MediaAsset>& all, const std::vector<SelectionCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = kestrum::addingCompanions(all, c.selected);
        EXPECT_EQ(names(result), c.expected);
        // The selection comes back first, unchanged.
        ASSERT_GE(result.size(), c.selected.size());
        EXPECT_TRUE(std::equal(c.selected.begin(), c.selected.end(), result.begin()));
    }
}

} // namespace

TEST(CompanionFiles, PrimaryExtensionInsideACompanionName)
{
    struct Case {
        const char16_t* path;
        const char16_t* expected; // nullptr: absent
    };
    const Case cases[] = {
        {u"/photos/DSC_0001.NEF.dop", u"NEF"},
        {u"/photos/a.JPG.pp3", u"JPG"},
        {u"/photos/clip.mov.ON1", u"mov"},
        {u"/photos/DSC_0001.nef.DOP", u"nef"},
        {u"DSC_0001.Cr3.aae", u"Cr3"},
        {u"/photos/a.b.c.MTS.on1", u"MTS"},
        {u"/photos/IMG_0001.AAE", nullptr},     // no inner extension
        {u"/photos/IMG_0001.CR3.xmp", nullptr}, // xmp is no companion extension
        {u"/photos/x.xmp.dop", nullptr},        // inner kind xmp
        {u"/photos/x.aae.dop", nullptr},        // inner kind companion
        {u"/photos/x.txt.dop", nullptr},        // inner kind unsupported
        {u"/photos/DSC_0001.NEF", nullptr},
        {u"/photos/.NEF.dop", nullptr},  // ".NEF" is a hidden name, not an extension
        {u"/photos.NEF/x.dop", nullptr}, // the folder's name doesn't count
        {u"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        const auto expected = c.expected ? std::optional(QString::fromUtf16(c.expected)) : std::nullopt;
        EXPECT_EQ(kestrum::companionPrimaryExtension(QString::fromUtf16(c.path)), expected);
    }
}

TEST(CompanionFiles, ItemCompanionTravelsOnlyWithEveryPrimary)
{
    const MediaAsset cr3 = raw("IMG_0001.CR3");
    const MediaAsset jpg = processed("IMG_0001.JPG");
    const MediaAsset aae = companion("IMG_0001.AAE");
    const MediaAsset sidecar = xmp("IMG_0001.xmp");
    const std::vector<MediaAsset> all{cr3, aae, jpg, sidecar};
    expectSelections(
        all, {
                 {"CR3 alone", {cr3}, {"IMG_0001.CR3"}},
                 {"JPG alone", {jpg}, {"IMG_0001.JPG"}},
                 {"both primaries", {cr3, jpg}, {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.AAE"}},
                 {"both, other order", {jpg, cr3}, {"IMG_0001.JPG", "IMG_0001.CR3", "IMG_0001.AAE"}},
                 {"companion already selected", {cr3, aae, jpg}, {"IMG_0001.CR3", "IMG_0001.AAE", "IMG_0001.JPG"}},
                 {"XMP sidecar selected too",
                  {sidecar, cr3, jpg},
                  {"IMG_0001.xmp", "IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.AAE"}},
                 {"empty selection", {}, {}},
                 {"only the sidecar", {sidecar}, {"IMG_0001.xmp"}},
             });
}

TEST(CompanionFiles, NamedCompanionTravelsWithItsPrimaryExtension)
{
    const MediaAsset nef = raw("DSC_0001.NEF");
    const MediaAsset jpg = processed("DSC_0001.JPG");
    const MediaAsset dop = companion("DSC_0001.NEF.dop");
    const MediaAsset jpgDop = companion("DSC_0001.jpg.DOP");
    const std::vector<MediaAsset> all{nef, jpg, dop, jpgDop};
    expectSelections(all,
                     {
                         {"NEF alone", {nef}, {"DSC_0001.NEF", "DSC_0001.NEF.dop"}},
                         {"JPG alone", {jpg}, {"DSC_0001.JPG", "DSC_0001.jpg.DOP"}},
                         {"both", {nef, jpg}, {"DSC_0001.NEF", "DSC_0001.JPG", "DSC_0001.NEF.dop", "DSC_0001.jpg.DOP"}},
                         {"only a companion", {dop}, {"DSC_0001.NEF.dop"}},
                     });
}

TEST(CompanionFiles, ExtensionsMatchInAnyLetterCase)
{
    // The primary's stored extension is lower case, the companion's upper.
    const MediaAsset nef(kestrum::MediaAssetRef{testEndpoint, QStringLiteral("file:///photos/dsc_0001.nef")},
                         MediaAssetKind::raw, QStringLiteral("dsc_0001.nef"));
    ASSERT_EQ(nef.fileExtension, "nef");
    const MediaAsset dop = companion("DSC_0001.NEF.dop");
    const MediaAsset pp3 = companion("DSC_0001.Nef.PP3");
    const MediaAsset arwDop = companion("DSC_0001.ARW.dop"); // names a primary the item doesn't have
    const MediaAsset jpg = processed("DSC_0001.JPG");
    const std::vector<MediaAsset> all{nef, jpg, dop, pp3, arwDop};
    expectSelections(
        all,
        {
            {"nef", {nef}, {"dsc_0001.nef", "DSC_0001.NEF.dop", "DSC_0001.Nef.PP3"}},
            {"every primary", {jpg, nef}, {"DSC_0001.JPG", "dsc_0001.nef", "DSC_0001.NEF.dop", "DSC_0001.Nef.PP3"}},
        });
}

TEST(CompanionFiles, CompanionWithoutPrimaryNameFollowsTheWholeItem)
{
    const MediaAsset cr3 = raw("IMG_0001.CR3");
    const MediaAsset mov = video("IMG_0001.MOV");
    // A companion that a source classified although its name carries no
    // companion extension, and one whose inner extension is no primary's.
    const MediaAsset odd = companion("IMG_0001.jpg");
    const MediaAsset xmpDop = companion("IMG_0001.xmp.dop");
    const MediaAsset bare = companion("IMG_0001");
    const std::vector<MediaAsset> all{cr3, mov, odd, xmpDop, bare};
    expectSelections(all, {
                              {"CR3 alone", {cr3}, {"IMG_0001.CR3"}},
                              {"every primary",
                               {cr3, mov},
                               {"IMG_0001.CR3", "IMG_0001.MOV", "IMG_0001.jpg", "IMG_0001.xmp.dop", "IMG_0001"}},
                          });
}

TEST(CompanionFiles, OnlyCompanionAssetsAreEverAdded)
{
    const MediaAsset jpg = processed("IMG_0001.JPG");
    const MediaAsset sidecar = xmp("IMG_0001.xmp");
    const MediaAsset thumbnail = folderAsset("IMG_0001.THM", MediaAssetKind::thumbnail);
    const MediaAsset other = folderAsset("IMG_0001.txt", MediaAssetKind::unsupported);
    const MediaAsset sidecarNamedLikeACompanion = xmp("IMG_0001.JPG.dop");
    const std::vector<MediaAsset> all{jpg, sidecar, thumbnail, other, sidecarNamedLikeACompanion};
    expectSelections(all, {{"every primary", {jpg}, {"IMG_0001.JPG"}}});
}

TEST(CompanionFiles, CompanionWithoutDisplayNameIsJudgedByItsReference)
{
    const MediaAsset nef = raw("My Shot.NEF");
    const MediaAsset jpg = processed("My Shot.JPG");
    const auto nameless = [](const char* rawValue) {
        return MediaAsset(kestrum::MediaAssetRef{testEndpoint, QString::fromUtf8(rawValue)}, MediaAssetKind::companion);
    };
    const MediaAsset encoded = nameless("file:///photos/My%20Shot.NEF.dop");
    const MediaAsset plainPath = nameless("/photos/My Shot.NEF.pp3"); // not a URL (space): a path
    const MediaAsset itemWide = nameless("file:///photos/My%20Shot.aae");
    const MediaAsset withQuery = nameless("ftp://host/photos/My%20Shot.NEF.on1?rev=2");
    const std::vector<MediaAsset> all{nef, jpg, encoded, plainPath, itemWide, withQuery};
    expectSelections(all,
                     {
                         {"NEF alone",
                          {nef},
                          {"My Shot.NEF", "file:///photos/My%20Shot.NEF.dop", "/photos/My Shot.NEF.pp3",
                           "ftp://host/photos/My%20Shot.NEF.on1?rev=2"}},
                         {"JPG alone", {jpg}, {"My Shot.JPG"}},
                         {"both",
                          {nef, jpg},
                          {"My Shot.NEF", "My Shot.JPG", "file:///photos/My%20Shot.NEF.dop", "/photos/My Shot.NEF.pp3",
                           "file:///photos/My%20Shot.aae", "ftp://host/photos/My%20Shot.NEF.on1?rev=2"}},
                     });
}

TEST(CompanionFiles, ItemsWithoutPrimariesNeverGainCompanions)
{
    const MediaAsset aae = companion("IMG_0001.AAE");
    const MediaAsset dop = companion("IMG_0001.dop");
    const MediaAsset sidecar = xmp("IMG_0001.xmp");
    const std::vector<MediaAsset> all{aae, dop, sidecar};
    expectSelections(all, {
                              {"nothing", {}, {}},
                              {"one companion", {aae}, {"IMG_0001.AAE"}},
                              {"the sidecar", {sidecar}, {"IMG_0001.xmp"}},
                          });
    EXPECT_EQ(names(kestrum::addingCompanions({}, {aae})), QStringList{"IMG_0001.AAE"});
}

TEST(CompanionFiles, EveryPrimaryMeansEveryDistinctPrimary)
{
    // The same reference listed twice counts once; a selected asset that is
    // not among the item's assets counts for nothing.
    const MediaAsset cr3 = raw("IMG_0001.CR3");
    const MediaAsset jpg = processed("IMG_0001.JPG");
    const MediaAsset stranger = processed("IMG_0002.JPG");
    const MediaAsset aae = companion("IMG_0001.AAE");
    expectSelections({cr3, jpg, aae},
                     {{"stranger and CR3", {cr3, stranger, stranger}, {"IMG_0001.CR3", "IMG_0002.JPG", "IMG_0002.JPG"}},
                      {"CR3 twice", {cr3, cr3}, {"IMG_0001.CR3", "IMG_0001.CR3"}}});
}
