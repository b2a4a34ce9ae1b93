#include "Kestrum/activity/MediaActivityLog.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrum;

namespace {

MediaActivityGroup group(const QUuid& id, MediaActivityStatus status = MediaActivityStatus::running)
{
    MediaActivityGroup result;
    result.id = id;
    result.status = status;
    return result;
}

MediaActivityEntry entry(int number, std::optional<QUuid> groupID = std::nullopt)
{
    MediaActivityEntry result;
    result.id = QUuid::createUuid();
    result.message = QString::number(number);
    result.groupID = std::move(groupID);
    return result;
}

QStringList entryNumbers(const MediaActivityLog& log)
{
    QStringList numbers;
    for (const auto& e : log.entries())
        numbers << e.message.value_or(QString());
    return numbers;
}

} // namespace

TEST(MediaActivityLog, BoundsAreRaisedToOneAndTheGroupBoundFollowsTheEntryBound)
{
    EXPECT_EQ(MediaActivityLog().maxEntries(), 5000);
    EXPECT_EQ(MediaActivityLog(0).maxEntries(), 1);
    EXPECT_EQ(MediaActivityLog(7).maxCompletedGroups(), 7);
    EXPECT_EQ(MediaActivityLog(0, -4).maxCompletedGroups(), 1);
    EXPECT_EQ(MediaActivityLog(3, 9).maxCompletedGroups(), 9);
}

TEST(MediaActivityLog, RecordingDropsTheOldestEntriesButKeepsThoseOfRunningGroups)
{
    MediaActivityLog log(3);
    const QUuid running = QUuid::createUuid();
    log.upsertGroup(group(running));
    log.recordEntry(entry(1));
    log.recordEntry(entry(2, running));
    log.recordEntry(entry(3));
    log.recordEntry(entry(4));
    EXPECT_EQ(entryNumbers(log), (QStringList{"2", "3", "4"}));

    // Only the running group's entries are left once the others are gone:
    // the log grows beyond its bound rather than lose them.
    MediaActivityLog blocked(2);
    blocked.upsertGroup(group(running));
    for (int number = 1; number <= 4; ++number)
        blocked.recordEntry(entry(number, running));
    EXPECT_EQ(entryNumbers(blocked).size(), 4);
    // When the run finishes, its entries become prunable again.
    blocked.finishGroup(running, MediaActivityStatus::success, std::nullopt);
    EXPECT_EQ(entryNumbers(blocked), (QStringList{"3", "4"}));
}

TEST(MediaActivityLog, FinishingAGroupDropsTheOldestFinishedGroupsWithTheirEntries)
{
    MediaActivityLog log(100, 2);
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid(), third = QUuid::createUuid(),
                running = QUuid::createUuid();
    for (const auto& id : {first, second, running, third})
        log.upsertGroup(group(id));
    log.recordEntry(entry(1, first));
    log.recordEntry(entry(2, second));
    log.recordEntry(entry(3));
    log.recordEntry(entry(4, running));

    // Finished in reverse order: age is the order of registration.
    log.finishGroup(third, MediaActivityStatus::success, std::nullopt);
    log.finishGroup(second, MediaActivityStatus::failed, QStringLiteral("Disk full"));
    log.finishGroup(first, MediaActivityStatus::success, std::nullopt);

    std::vector<QUuid> ids;
    for (const auto& g : log.groups())
        ids.push_back(g.id);
    EXPECT_EQ(ids, (std::vector<QUuid>{second, running, third}));
    EXPECT_EQ(entryNumbers(log), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(log.groups().front().message, QStringLiteral("Disk full"));

    // An unknown id changes nothing.
    log.finishGroup(QUuid::createUuid(), MediaActivityStatus::success, std::nullopt);
    EXPECT_EQ(log.groups().size(), 3u);
}

TEST(MediaActivityLog, ClearingKeepsOnlyRunningGroupsAndTheirEntries)
{
    MediaActivityLog log;
    const QUuid running = QUuid::createUuid(), done = QUuid::createUuid();
    log.upsertGroup(group(running));
    log.upsertGroup(group(done, MediaActivityStatus::success));
    log.recordEntry(entry(1, running));
    log.recordEntry(entry(2, done));
    log.recordEntry(entry(3));
    log.clear();
    ASSERT_EQ(log.groups().size(), 1u);
    EXPECT_EQ(log.groups().front().id, running);
    EXPECT_EQ(entryNumbers(log), QStringList{"1"});
}
