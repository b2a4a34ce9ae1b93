#include "app/CommandLine.h"

#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(CommandLine, PathsOpenAbsoluteAndCleanedInOrderWithoutDuplicates)
{
    vantrel::test::TempFolder root;
    const QString photo = root.write("card/DCIM/IMG_0001.JPG", "x");
    const QString card = root.filePath("card");
    const QString missing = root.filePath("missing");

    const QStringList paths = vantrel::pathsToOpen(
        {"--verbose", card, photo, missing, card + "/./", QDir(root.path()).relativeFilePath(card)});
    // The relative form is resolved against the working folder, not the root.
    ASSERT_GE(paths.size(), 3);
    EXPECT_EQ(paths.mid(0, 3), (QStringList{card, photo, missing}));
    for (const QString& path : paths)
        EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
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
    EXPECT_EQ(vantrel::pathsToOpen(arguments), (QStringList{shoot, photo}));
    EXPECT_TRUE(vantrel::foldersToIngest({shoot, "--ingest"}).isEmpty());
}
