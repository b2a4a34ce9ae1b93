#include "platform/GPhotoCameraDiscovery.h"
#include "platform/GPhotoDriverList.h"

#include <gphoto2/gphoto2-abilities-list.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(GPhotoCameraDiscovery, LoadsTheCameraDriversOnce)
{
    CameraAbilitiesList* first = vantrel::GPhotoDriverList::shared();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(gp_abilities_list_count(first), 100);
    EXPECT_EQ(vantrel::GPhotoDriverList::shared(), first);
}

TEST(GPhotoCameraDiscovery, ScansRepeatedlyAndStopsWithTheObject)
{
    // No camera is attached on a build machine: every scan finds only what
    // is there, and any device found is reported once, not per scan.
    const auto attached = vantrel::GPhotoCameraDiscovery::scanAttachedDevices();
    int added = 0;
    int removed = 0;
    {
        vantrel::GPhotoCameraDiscovery discovery(20ms);
        QObject::connect(&discovery, &vantrel::CameraDiscovery::deviceAdded, [&] { ++added; });
        QObject::connect(&discovery, &vantrel::CameraDiscovery::deviceRemoved, [&] { ++removed; });
        EXPECT_FALSE(discovery.isBrowsing());
        discovery.start();
        discovery.start();
        EXPECT_TRUE(discovery.isBrowsing());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(added, int(attached.size()));
    EXPECT_EQ(removed, 0);
}
