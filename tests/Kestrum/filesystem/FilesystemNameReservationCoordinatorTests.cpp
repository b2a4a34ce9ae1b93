#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <future>

using namespace kestrum;
using namespace std::chrono_literals;

namespace {

struct CoordinatorFixture {
    vantrel::test::TempFolder temp;
    FilesystemNameReservationCoordinator coordinator{std::make_shared<NameReservationTable>()};
    QString folder() const { return temp.path(); }
};

} // namespace

TEST(FilesystemNameReservationCoordinator, AnExactReservationWaitsUntilTheNameIsReleased)
{
    CoordinatorFixture f;
    auto first = f.coordinator.reserve("IMG_0001", f.folder(), {});

    auto second = std::async(std::launch::async, [&] { return f.coordinator.reserve("IMG_0001", f.folder(), {}); });
    EXPECT_EQ(second.wait_for(50ms), std::future_status::timeout);

    first.release();
    ASSERT_EQ(second.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(second.get().baseName, "IMG_0001");
}

TEST(FilesystemNameReservationCoordinator, KeysFollowSymbolicLinksButKeepLetterCase)
{
    CoordinatorFixture f;
    ASSERT_TRUE(QFile::link(f.temp.path(), f.temp.filePath("alias")));
    const QString alias = f.temp.filePath("alias");

    EXPECT_EQ((FilesystemReservationName{alias, "IMG"}.reservationKey()),
              (FilesystemReservationName{f.temp.path() + "/./", "IMG"}.reservationKey()));

    auto held = f.coordinator.reserve("IMG", f.folder(), {});
    EXPECT_TRUE(f.coordinator.isReserved({alias, "IMG"}));
    EXPECT_FALSE(f.coordinator.isReserved({alias, "img"}));
}

TEST(FilesystemNameReservationCoordinator, SearchesSkipReservedAndTakenCandidates)
{
    CoordinatorFixture f;
    const QSet<QString> onDisk = {"IMG_0001-1", "IMG_0002", "IMG_0002-20240102T030405Z"};
    const auto taken = [&](const QString& candidate) { return onDisk.contains(candidate); };
    auto held = f.coordinator.reserve("IMG_0001", f.folder(), {});

    struct Case {
        const char* name;
        QString base;
        bool timestamped;
        QString expected;
    } const cases[] = {
        {"numbered past a reservation and a file", "IMG_0001", false, "IMG_0001-2"},
        {"numbered, free", "IMG_0003", false, "IMG_0003"},
        {"timestamped past a reservation", "IMG_0001", true, "IMG_0001-20240102T030405Z"},
        {"timestamped past a taken timestamp", "IMG_0002", true, "IMG_0002-20240102T030405Z-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reservation = c.timestamped
                               ? f.coordinator.reserveTimestamped(c.base, "20240102T030405Z", f.folder(), {}, taken)
                               : f.coordinator.reserveNumbered(c.base, f.folder(), {}, taken);
        EXPECT_EQ(reservation.baseName, c.expected);
        EXPECT_TRUE(f.coordinator.isReserved({f.folder(), c.expected}));
        reservation.release();
        EXPECT_FALSE(f.coordinator.isReserved({f.folder(), c.expected}));
    }
}

TEST(FilesystemNameReservationCoordinator, ANumberedSearchWaitsOnlyForItsFurtherNames)
{
    CoordinatorFixture f;
    const FilesystemReservationName own{f.folder(), "IMG_0001"};
    auto renaming = f.coordinator.reserve("Other", f.folder(), {own});

    auto waiting = std::async(std::launch::async, [&] {
        return f.coordinator.reserveNumbered("Wedding", f.folder(), {own}, [](const QString&) { return false; });
    });
    // An unrelated release wakes the waiter, which goes back to waiting.
    f.coordinator.reserve("Unrelated", f.folder(), {}).release();
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);

    renaming.release();
    ASSERT_EQ(waiting.wait_for(2s), std::future_status::ready);
    auto reservation = waiting.get();
    EXPECT_EQ(reservation.baseName, "Wedding");
    EXPECT_TRUE(f.coordinator.isReserved(own));
}
