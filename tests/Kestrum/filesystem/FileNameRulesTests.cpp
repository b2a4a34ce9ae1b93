#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(FileNameRules, MediaStemPairsSidecarsAndCompanionsWithTheirMediaFile)
{
    struct Case {
        const char* path;
        const char* stem;
    } cases[] = {
        {"/F/IMG_0001.CR3", "/F/IMG_0001"},
        {"/F/IMG_0001.CR3.xmp", "/F/IMG_0001"},
        {"/F/IMG_0001.xmp", "/F/IMG_0001"},
        {"/F/IMG_0001.JPG.dop", "/F/IMG_0001"},
        {"/F/IMG_0001.tmp.xmp", "/F/IMG_0001.tmp"},
        {"/F/photo.final.jpg", "/F/photo.final"},
        {"/F/IMG_0001.CR3.jpg", "/F/IMG_0001.CR3"},
        {"/F/README", "/F/README"},
        {"/F/IMG.cr3.XMP", "/F/IMG"},
        {"/F/A.B.C", "/F/A.B"},
        {"/F/A.xmp.xmp", "/F/A.xmp"},
        {"/F/.hidden", "/F/.hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mediaStemURL(QString::fromUtf8(c.path)), QString::fromUtf8(c.stem));
    }
}

TEST(FileNameRules, SelectionTakesCompanionsAlongWithTheirMediaFiles)
{
    const QStringList item{"/F/IMG_0001.CR3", "/F/IMG_0001.JPG", "/F/IMG_0001.CR3.dop", "/F/IMG_0001.aae",
                           "/F/IMG_0001.xmp"};
    struct Case {
        const char* name;
        QStringList paths;
        MediaAssetSelection selection;
        QStringList expected;
    } cases[] = {
        {"raw takes the CR3 and its DOP",
         item,
         MediaAssetSelection::kind(MediaAssetKind::raw),
         {"IMG_0001.CR3", "IMG_0001.CR3.dop"}},
        {"processed leaves the AAE while the CR3 is not chosen",
         item,
         MediaAssetSelection::kind(MediaAssetKind::processed),
         {"IMG_0001.JPG"}},
        {"all takes everything", item, MediaAssetSelection::all(), test::fileNames(item)},
        {"xmp takes the sidecar only", item, MediaAssetSelection::kind(MediaAssetKind::xmp), {"IMG_0001.xmp"}},
        {"an AAE goes when every media file is chosen",
         {"/F/IMG_0002.HEIC", "/F/IMG_0002.aae"},
         MediaAssetSelection::kind(MediaAssetKind::processed),
         {"IMG_0002.HEIC", "IMG_0002.aae"}},
        {"inner extensions compare lowercased",
         {"/F/IMG.CR3", "/F/IMG.CR3.dop"},
         MediaAssetSelection::fileExtensions({"cr3"}),
         {"IMG.CR3", "IMG.CR3.dop"}},
        {"without media files a plain companion needs its own match",
         {"/F/IMG.aae", "/F/IMG.xmp"},
         MediaAssetSelection::kind(MediaAssetKind::raw),
         {}},
        {"a companion chosen by its own kind",
         {"/F/IMG.aae", "/F/IMG.xmp"},
         MediaAssetSelection::kind(MediaAssetKind::companion),
         {"IMG.aae"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::fileNames(selectedAssetURLs(c.paths, c.selection)), c.expected);
    }
}

TEST(FileNameRules, RenamedFilesKeepTheirSuffixInTheAskedCase)
{
    struct Case {
        const char* current;
        WorkflowExtensionCaseOption option;
        const char* expected;
    } cases[] = {
        {"IMG_0001.JPG", WorkflowExtensionCaseOption::preserve, "A.JPG"},
        {"IMG_0001.JPG", WorkflowExtensionCaseOption::lowercase, "A.jpg"},
        {"IMG_0001", WorkflowExtensionCaseOption::uppercase, "A"},
        {"IMG_0001.CR3.xmp", WorkflowExtensionCaseOption::lowercase, "A.cr3.xmp"},
        {"IMG_0001.CR3.xmp", WorkflowExtensionCaseOption::uppercase, "A.CR3.XMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(renamedFileName(QString::fromUtf8(c.current), QStringLiteral("A"), c.option),
                  QString::fromUtf8(c.expected));
    }
}

TEST(FileNameRules, SiblingsMustExistAndShareTheBaseStem)
{
    QTemporaryDir dir;
    const QString f = dir.path() + "/F";
    const QString raw = test::touch(f + "/IMG.CR3");
    const QString sidecar = test::touch(f + "/IMG.CR3.xmp");
    const QString other = test::touch(f + "/OTHER.JPG");
    ASSERT_TRUE(QFile::link(f, dir.path() + "/link"));

    EXPECT_EQ(validatedSiblingURLs(f + "/IMG", std::nullopt), std::nullopt);
    EXPECT_EQ(validatedSiblingURLs(f + "/IMG", QStringList{raw, sidecar}), (QStringList{raw, sidecar}));
    EXPECT_EQ(validatedSiblingURLs(f + "/IMG", QStringList{raw, sidecar, other}), QStringList());
    EXPECT_EQ(validatedSiblingURLs(f + "/IMG", QStringList{raw, sidecar, f + "/./IMG.CR3"}),
              (QStringList{raw, sidecar}));
    EXPECT_EQ(validatedSiblingURLs(f + "/IMG", QStringList{raw, f + "/IMG.JPG"}), QStringList());
    EXPECT_EQ(validatedSiblingURLs(dir.path() + "/link/IMG", QStringList{raw}), QStringList{raw});
}

TEST(FileNameRules, CanonicalPathsResolveLinksAndKeepMissingComponents)
{
    QTemporaryDir dir;
    const QString real = resolvedFileURL(dir.path());
    QDir().mkpath(real + "/X");
    ASSERT_TRUE(QFile::link(real + "/X", real + "/L"));

    EXPECT_EQ(canonicalFileURL(real + "/X/new/sub"), real + "/X/new/sub");
    EXPECT_EQ(canonicalFileURL(real + "/L/new/../sub"), real + "/X/sub");
    EXPECT_EQ(canonicalFileURL(real + "/L"), real + "/X");

    EXPECT_TRUE(isWithinDirectory("/A/B", "/A"));
    EXPECT_TRUE(isWithinDirectory("/A", "/A"));
    EXPECT_FALSE(isWithinDirectory("/AB", "/A"));
    EXPECT_TRUE(isWithinDirectory("/anything/at/all", "/"));
}

} // namespace
} // namespace kestrum
