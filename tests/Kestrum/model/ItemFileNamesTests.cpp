#include "Kestrum/model/ItemFileNames.h"

#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrum;

TEST(ItemFileNames, SuffixFollowsTheOldBaseNameElseIsTheExtension)
{
    struct Case {
        QString fileName;
        QString oldBaseName;
        QString expected;
    };
    const Case cases[] = {
        {"IMG_0001.CR3", "IMG_0001", ".CR3"},
        {"IMG_0001.CR3.xmp", "IMG_0001", ".CR3.xmp"}, // a sidecar named after the RAW file keeps both
        {"IMG_0001_edit.jpg", "IMG_0001", "_edit.jpg"},
        {"IMG_0001", "IMG_0001", ""},
        {"Other.tar.gz", "IMG_0001", ".gz"},
        {"img_0001.jpg", "IMG_0001", ".jpg"}, // the prefix test keeps letter case
        {QString::fromUtf8("Cafe\u0301.jpg"), QString::fromUtf8("Caf\u00e9"), ".jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        EXPECT_EQ(ItemFileNames::suffix(c.fileName, c.oldBaseName), c.expected);
    }
}

TEST(ItemFileNames, InPlaceKeepsEachFolderAndAppliesTheExtensionCase)
{
    const QStringList paths{"/shoot/IMG_0001.CR3", "/shoot/./IMG_0001.CR3.xmp", "/shoot/jpg/IMG_0001.Jpg"};
    struct Case {
        WorkflowExtensionCaseOption option;
        QStringList names;
    };
    const Case cases[] = {
        {WorkflowExtensionCaseOption::preserve, {"Trip.CR3", "Trip.CR3.xmp", "Trip.Jpg"}},
        {WorkflowExtensionCaseOption::lowercase, {"Trip.cr3", "Trip.cr3.xmp", "Trip.jpg"}},
        {WorkflowExtensionCaseOption::uppercase, {"Trip.CR3", "Trip.CR3.XMP", "Trip.JPG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.option).toStdString());
        const auto names = ItemFileNames::inPlace(paths, u"IMG_0001", c.option);
        ASSERT_EQ(names.files().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(names.fileName(i, "Trip"), c.names[qsizetype(i)]);
        EXPECT_EQ(names.filePath(2, "Trip"), "/shoot/jpg/" + c.names[2]);
        EXPECT_EQ(names.folderPaths(), (QStringList{"/shoot", "/shoot/jpg"}));
    }

    const auto moved = ItemFileNames::atDestination({"IMG_0001.CR3", "IMG_0001.JPG"}, u"IMG_0001", "/card/../out/",
                                                    WorkflowExtensionCaseOption::lowercase);
    EXPECT_EQ(moved.filePath(0, "A"), "/out/A.cr3");
    EXPECT_EQ(moved.filePath(1, "A"), "/out/A.jpg");
    EXPECT_EQ(moved.folderPaths(), QStringList{"/out"});
}

TEST(ItemFileNames, ExistingFilesOtherThanTheItemsOwnAreTaken)
{
    vantrel::test::TempFolder folder;
    const QString raw = folder.write("IMG_0001.CR3", "r");
    const QString jpeg = folder.write("IMG_0001.JPG", "j");
    const auto names = ItemFileNames::inPlace({raw, jpeg}, u"IMG_0001", WorkflowExtensionCaseOption::preserve);

    // Its own files never count: renaming to its own name is free.
    EXPECT_EQ(names.firstExistingFileName("IMG_0001"), std::nullopt);
    EXPECT_EQ(names.firstExistingFileName("IMG_0002"), std::nullopt);
    folder.write("IMG_0002.JPG", "other");
    EXPECT_EQ(names.firstExistingFileName("IMG_0002"), "IMG_0002.JPG");
    // A folder or a dangling link in the way occupies the name as well.
    ASSERT_TRUE(QDir(folder.path()).mkdir("IMG_0003.CR3"));
    EXPECT_EQ(names.firstExistingFileName("IMG_0003"), "IMG_0003.CR3");
    ASSERT_TRUE(QFile::link(folder.filePath("missing"), folder.filePath("IMG_0004.JPG")));
    EXPECT_EQ(names.firstExistingFileName("IMG_0004"), "IMG_0004.JPG");

    // Files arriving at a destination have no own files there.
    const auto arriving = ItemFileNames::atDestination({"IMG_0001.JPG"}, u"IMG_0001", folder.path(),
                                                       WorkflowExtensionCaseOption::preserve);
    EXPECT_EQ(arriving.firstExistingFileName("IMG_0001"), "IMG_0001.JPG");
}

TEST(ItemFileNames, BaseNamesThatWouldNameAnotherPlaceAreNotUsable)
{
    const auto names = ItemFileNames::inPlace({"/shoot/IMG_0001.JPG", "/shoot/IMG_0001"}, u"IMG_0001",
                                              WorkflowExtensionCaseOption::preserve);
    EXPECT_TRUE(names.areUsable("Trip 2024"));
    EXPECT_TRUE(names.areUsable("..hidden"));
    for (const QString& bad : {QString(), QStringLiteral("../up"), QStringLiteral("a/b"), QStringLiteral(".."),
                               QStringLiteral("."), QStringLiteral("nul\u0000x")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(names.areUsable(bad));
    }
}
