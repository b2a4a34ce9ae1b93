#include "app/CommandLine.h"

#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(CommandLine, FoldersOpenAsGivenAndFilesOpenTheirParent)
{
    vantrel::test::TempFolder root;
    const QString photo = root.write("card/DCIM/IMG_0001.JPG", "x");
    const QString dcim = QFileInfo(photo).absolutePath();
    const QString card = root.filePath("card");

    const QStringList folders =
        vantrel::foldersToOpen({"--verbose", card, photo, root.filePath("missing"), dcim + "/"});
    EXPECT_EQ(folders, (QStringList{card, dcim}));
}

TEST(CommandLine, IngestFoldersAreHandedOverAndNotOpened)
{
    vantrel::test::TempFolder root;
    const QString photo = root.write("card/DCIM/IMG_0001.JPG", "x");
    const QString card = root.filePath("card");
    const QString shoot = root.filePath("shoot");
    QDir().mkpath(shoot);

    const QStringList arguments{shoot, "--ingest", card, card + "/./DCIM", "--verbose", photo};
    EXPECT_EQ(vantrel::foldersToIngest(arguments), (QStringList{card, card + "/DCIM"}));
    EXPECT_EQ(vantrel::foldersToOpen(arguments), (QStringList{shoot, QFileInfo(photo).absolutePath()}));
    EXPECT_TRUE(vantrel::foldersToIngest({shoot, "--ingest"}).isEmpty());
}
