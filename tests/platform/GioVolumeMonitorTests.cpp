#include "platform/GioVolumeMonitor.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel;

// The system's mounts are whatever this machine has: each one listed is a
// local folder, and the monitor comes and goes cleanly.
TEST(GioVolumeMonitor, ListsLocalRootFoldersOfTheMounts)
{
    for (int round = 0; round < 2; ++round) {
        GioVolumeMonitor monitor;
        for (const QString& path : monitor.mountedVolumePaths()) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_TRUE(QDir::isAbsolutePath(path));
            EXPECT_TRUE(QFileInfo(path).isDir());
        }
    }
}
