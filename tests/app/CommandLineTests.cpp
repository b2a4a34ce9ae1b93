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

    const QStringList folders = vantrel::foldersToOpen(
        {"--verbose", card, photo, root.filePath("missing"), dcim + "/"});
    EXPECT_EQ(folders, (QStringList{card, dcim}));
}
