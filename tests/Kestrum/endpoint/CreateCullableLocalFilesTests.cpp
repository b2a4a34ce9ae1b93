#include "Kestrum/endpoint/CreateCullableLocalFiles.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

class CreateCullableLocalFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.xmp", "IMG_0001.CR3.xmp", "IMG_0001.txt",
                                 "IMG_0001", "IMG_00011.JPG", ".IMG_0001.JPG", "IMG_0002.JPG"})
            dir.write(QString::fromUtf8(name), "x");
        QDir(dir.path()).mkdir("IMG_0001.MOV");
        QFile::link(dir.filePath("IMG_0002.JPG"), dir.filePath("IMG_0001.PNG"));
    }

    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
    QStringList paths(const QStringList& names) const
    {
        QStringList out;
        for (const auto& n : names)
            out.append(dir.filePath(n));
        return out;
    }

    vantrel::test::TempFolder dir;
};

} // namespace

TEST_F(CreateCullableLocalFilesTest, TakesTheFolderFilesNamedAfterTheBaseName)
{
    struct Case {
        const char* name;
        MediaAssetSelection selection;
        QStringList expected;
    };
    const Case cases[] = {
        // Not taken: the double-extension sidecar, the .txt file (no known kind), the file
        // without extension, the folder, the symbolic link, the hidden file and other names.
        {"all", MediaAssetSelection::all(), {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0001.xmp"}},
        {"processed of a RAW and JPEG pair", MediaAssetSelection::kind(MediaAssetKind::processed), {"IMG_0001.JPG"}},
        {"kinds",
         MediaAssetSelection::kinds({MediaAssetKind::raw, MediaAssetKind::xmp}),
         {"IMG_0001.CR3", "IMG_0001.xmp"}},
        {"extensions", MediaAssetSelection::fileExtensions({"jpg", "xmp"}), {"IMG_0001.JPG", "IMG_0001.xmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& listed :
             {std::optional<std::vector<QUrl>>{}, std::optional<std::vector<QUrl>>(std::vector<QUrl>{})}) {
            const auto files = CreateCullableLocalFiles::take(url("IMG_0001"), listed, c.selection);
            ASSERT_TRUE(files);
            EXPECT_EQ(files->baseName, "IMG_0001");
            EXPECT_EQ(files->folderPath, dir.path());
            EXPECT_EQ(files->filePaths, paths(c.expected));
        }
    }
    EXPECT_FALSE(CreateCullableLocalFiles::take(url("IMG_0001"), std::nullopt,
                                                MediaAssetSelection::kind(MediaAssetKind::video)));
    EXPECT_FALSE(CreateCullableLocalFiles::take(url("IMG_0009"), std::nullopt, MediaAssetSelection::all()));
    EXPECT_FALSE(CreateCullableLocalFiles::take(QUrl::fromLocalFile(dir.filePath("missing/IMG_0001")), std::nullopt,
                                                MediaAssetSelection::all()));
    EXPECT_FALSE(CreateCullableLocalFiles::take(QUrl("ftp://host/IMG_0001"), std::nullopt, MediaAssetSelection::all()));
}

TEST_F(CreateCullableLocalFilesTest, ListedFilesMustAllPassTheFolderTest)
{
    const auto all = MediaAssetSelection::all();
    const auto listed = CreateCullableLocalFiles::take(
        url("IMG_0001"),
        std::vector<QUrl>{url("IMG_0001.JPG"), url("IMG_0001.txt"), QUrl::fromLocalFile(dir.path() + "/./IMG_0001.JPG"),
                          url("IMG_0001.CR3")},
        all);
    ASSERT_TRUE(listed);
    // Listed order, duplicate dropped, the .txt file not taken.
    EXPECT_EQ(listed->filePaths, paths({"IMG_0001.JPG", "IMG_0001.CR3"}));

    struct Case {
        const char* name;
        QUrl url;
    };
    const vantrel::test::TempFolder elsewhere;
    const QString otherCopy = elsewhere.write("IMG_0001.JPG", "x");
    const Case failing[] = {
        {"missing", url("IMG_0001.NEF")},
        {"another name", url("IMG_0002.JPG")},
        {"another folder", QUrl::fromLocalFile(otherCopy)},
        {"not a local file", QUrl("ftp://host/IMG_0001.JPG")},
        {"a folder", url("IMG_0001.MOV")},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            CreateCullableLocalFiles::take(url("IMG_0001"), std::vector<QUrl>{url("IMG_0001.JPG"), c.url}, all));
    }
    // Listed files that pass the folder test but none of which is taken.
    EXPECT_FALSE(CreateCullableLocalFiles::take(url("IMG_0001"), std::vector<QUrl>{url("IMG_0001.txt")}, all));
}
