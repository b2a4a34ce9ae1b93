#include "platform/VolumeDCIMFolder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(VolumeDCIMFolder, AVolumeIsACardWhenItsRootHoldsADCIMFolder)
{
    struct Case {
        const char* name;
        QStringList folders;
        QStringList files;
        bool expected;
    };
    const Case cases[] = {
        {"DCIM", {"DCIM"}, {}, true},
        {"lower case", {"dcim"}, {}, true},
        {"mixed case among others", {"MISC", "Dcim"}, {}, true},
        {"a file named DCIM", {}, {"DCIM"}, false},
        {"nested deeper", {"card/DCIM"}, {}, false},
        {"empty", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder root;
        for (const QString& folder : c.folders)
            QDir().mkpath(root.filePath(folder));
        for (const QString& file : c.files) {
            QFile touched(root.filePath(file));
            ASSERT_TRUE(touched.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(volumeHasDCIMFolder(root.path()), c.expected);
    }
    EXPECT_FALSE(volumeHasDCIMFolder(QStringLiteral("/nonexistent/volume")));
}

TEST(VolumeDCIMFolder, TheFirstCardInListingOrderIsFound)
{
    test::TempFolder volumes;
    for (const char* path : {"disk/Documents", "second/DCIM", "third/dcim"})
        QDir().mkpath(volumes.filePath(QString::fromLatin1(path)));
    const QStringList roots{volumes.filePath("missing"), volumes.filePath("disk"), volumes.filePath("third"),
                            volumes.filePath("second")};
    EXPECT_EQ(firstVolumeWithDCIMFolder(roots), volumes.filePath("third"));
    EXPECT_EQ(firstVolumeWithDCIMFolder({volumes.filePath("disk")}), std::nullopt);
}
