#include "Kestrum/model/ItemFileNames.h"
#include "Kestrum/model/NameReservationTable.h"

#include "tests/support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace kestrum;
using namespace std::chrono_literals;

namespace {

const QString folder = QStringLiteral("/shoot");

NameReservationTable::BaseNameRequest request(const QString& requested, NameCollisionPolicy policy,
                                              std::vector<NameReservationTable::Name> currentNames = {})
{
    NameReservationTable::BaseNameRequest r;
    r.requestedBaseName = requested;
    r.collisionPolicy = policy;
    r.folderPaths = {folder};
    r.currentNames = std::move(currentNames);
    return r;
}

// A rename of the item named `from` to `to` in /shoot.
NameReservationTable::BaseNameRequest rename(const QString& from, const QString& to, NameCollisionPolicy policy)
{
    return request(to, policy, {{folder, from}});
}

// Runs `body` on a thread and tells whether it finished within `limit`. A
// body that never finishes is left behind (detached) so that a deadlock
// fails the test instead of hanging it; whatever it uses must be shared.
bool finishesWithin(std::chrono::milliseconds limit, std::function<void()> body)
{
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    std::thread([body = std::move(body), done] {
        body();
        done->set_value();
    }).detach();
    return future.wait_for(limit) == std::future_status::ready;
}

} // namespace

TEST(NameReservationTable, KeysAreTheStandardizedFolderNulAndName)
{
    EXPECT_EQ(NameReservationTable::key({"/shoot/./day1/", "IMG"}), QStringLiteral("/shoot/day1") + QChar(0) + "IMG");
    EXPECT_EQ(NameReservationTable::key({"/shoot/x/..", QString::fromUtf8("Cafe\u0301")}),
              NameReservationTable::key({"/shoot", QString::fromUtf8("Caf\u00e9")}));
    EXPECT_NE(NameReservationTable::key({"/shoot", "IMG"}), NameReservationTable::key({"/shoot", "img"}));
    EXPECT_EQ(NameReservationTable::processWide(), NameReservationTable::processWide());
    EXPECT_NE(NameReservationTable::processWide(), nullptr);
}

TEST(NameReservationTable, ReservationsHoldUntilReleasedOrDestroyed)
{
    NameReservationTable table;
    {
        auto held = table.reserve({{"/shoot", "B"}, {"/shoot/", "A"}, {"/shoot", "B"}});
        ASSERT_TRUE(held);
        // Canonical order, duplicates folded.
        EXPECT_EQ(held->keys(), (QStringList{NameReservationTable::key({"/shoot", "A"}),
                                             NameReservationTable::key({"/shoot", "B"})}));
        EXPECT_TRUE(table.isHeld({"/shoot", "A"}));
        EXPECT_FALSE(table.isHeld({"/other", "A"}));

        NameReservationTable::Reservation moved = std::move(*held);
        EXPECT_TRUE(held->isEmpty());
        held->release(); // releasing the moved-from one frees nothing
        EXPECT_TRUE(table.isHeld({"/shoot", "B"}));
        moved.release();
        EXPECT_FALSE(table.isHeld({"/shoot", "B"}));
        auto again = table.reserve({{"/shoot", "A"}});
        ASSERT_TRUE(again);
    }
    EXPECT_FALSE(table.isHeld({"/shoot", "A"}));
}

TEST(NameReservationTable, RequestsOfOneCallNeverShareAName)
{
    NameReservationTable table;
    auto first = table.reserveBaseName(request("IMG", NameCollisionPolicy::appendNumber));
    auto second = table.reserveBaseName(request("IMG", NameCollisionPolicy::appendNumber));
    auto third = table.reserveBaseName(request("IMG", NameCollisionPolicy::appendNumber));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->resolution.resolvedBaseName, "IMG");
    EXPECT_FALSE(first->resolution.isAdjusted());
    EXPECT_EQ(second->resolution.resolvedBaseName, "IMG-1");
    EXPECT_TRUE(second->resolution.isAdjusted());
    EXPECT_EQ(third->resolution.resolvedBaseName, "IMG-2");

    // Held in another folder, the name is free here.
    auto elsewhere = request("IMG", NameCollisionPolicy::appendNumber);
    elsewhere.folderPaths = {"/other"};
    EXPECT_EQ(table.reserveBaseName(elsewhere)->resolution.resolvedBaseName, "IMG");

    // A request under skip does not take a held name and holds nothing.
    auto skipped = table.reserveBaseName(rename("DSC", "IMG", NameCollisionPolicy::skip));
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(skipped->resolution.isSkipped());
    EXPECT_EQ(skipped->resolution.takenName, "IMG");
    EXPECT_TRUE(skipped->reservation.isEmpty());
    EXPECT_FALSE(table.isHeld({folder, "DSC"}));

    // Names come free again when their request ends.
    first->reservation.release();
    EXPECT_EQ(table.reserveBaseName(request("IMG", NameCollisionPolicy::appendNumber))->resolution.resolvedBaseName,
              "IMG");
}

TEST(NameReservationTable, ExistingFilesAndHeldNamesAreBothTaken)
{
    vantrel::test::TempFolder dir;
    const QString own = dir.write("IMG_0001.JPG", "own");
    const QString ownRaw = dir.write("IMG_0001.CR3", "own");
    const auto names = ItemFileNames::inPlace({own, ownRaw}, u"IMG_0001", WorkflowExtensionCaseOption::preserve);
    const QDateTime requestTime(QDate(2024, 5, 1), QTime(10, 30, 45), QTimeZone::utc());
    const QString T = "20240501T103045Z";
    NameReservationTable table;

    auto renameTo = [&](const QString& to, NameCollisionPolicy policy) {
        NameReservationTable::BaseNameRequest r;
        r.requestedBaseName = to;
        r.collisionPolicy = policy;
        r.folderPaths = names.folderPaths();
        r.currentNames = {{dir.path(), "IMG_0001"}};
        r.existingFileName = [&](const QString& candidate) { return names.firstExistingFileName(candidate); };
        r.clock = [&] { return requestTime; };
        auto reserved = table.reserveBaseName(r);
        EXPECT_TRUE(reserved);
        return reserved ? std::move(*reserved) : NameReservationTable::BaseNameReservation{};
    };

    // A rename to the item's own name under skip does not see its own files.
    auto same = renameTo("IMG_0001", NameCollisionPolicy::skip);
    EXPECT_EQ(same.resolution.resolvedBaseName, "IMG_0001");
    EXPECT_EQ(same.reservation.keys().size(), 1); // its current and new names are one name
    same.reservation.release();

    dir.write("Trip.CR3", "other");
    auto skipped = renameTo("Trip", NameCollisionPolicy::skip);
    EXPECT_TRUE(skipped.resolution.isSkipped());
    EXPECT_EQ(skipped.resolution.takenName, "Trip.CR3");

    dir.write("Trip-1.JPG", "other");
    EXPECT_EQ(renameTo("Trip", NameCollisionPolicy::appendNumber).resolution.resolvedBaseName, "Trip-2");

    dir.write("Day-" + T + ".JPG", "other");
    dir.write("Day.CR3", "other");
    EXPECT_EQ(renameTo("Day", NameCollisionPolicy::appendTimestamp).resolution.resolvedBaseName, "Day-" + T + "-1");
    EXPECT_EQ(renameTo("Night", NameCollisionPolicy::appendTimestamp).resolution.resolvedBaseName, "Night");

    // A name held by a concurrent request counts even before its file exists.
    auto holder = table.reserve({{dir.path(), "Eve"}});
    EXPECT_EQ(renameTo("Eve", NameCollisionPolicy::appendTimestamp).resolution.resolvedBaseName, "Eve-" + T);

    EXPECT_EQ(renameTo("Trip", NameCollisionPolicy::overwrite).resolution.resolvedBaseName, "Trip");
}

TEST(NameReservationTable, ARequestWaitsForNamesItIsAboutToChange)
{
    auto table = std::make_shared<NameReservationTable>();
    struct Case {
        const char* name;
        NameReservationTable::BaseNameRequest waiting;
        QString resolved;
    };
    const Case cases[] = {
        {"renaming the held name away", rename("X", "Z", NameCollisionPolicy::appendNumber), "Z"},
        {"overwriting the held name", rename("W", "X", NameCollisionPolicy::overwrite), "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = table->reserve({{folder, "X"}});
        ASSERT_TRUE(holder);
        auto waiting =
            std::async(std::launch::async, [table, request = c.waiting] { return table->reserveBaseName(request); });
        EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
        holder->release();
        ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
        const auto reserved = waiting.get();
        ASSERT_TRUE(reserved);
        EXPECT_EQ(reserved->resolution.resolvedBaseName, c.resolved);
        EXPECT_TRUE(table->isHeld({folder, "X"}));
    }
    // Under the other policies a held new name is only a taken candidate.
    auto holder = table->reserve({{folder, "Y"}});
    EXPECT_EQ(table->reserveBaseName(rename("V", "Y", NameCollisionPolicy::appendNumber))->resolution.resolvedBaseName,
              "Y-1");
}

TEST(NameReservationTable, AStoppedWaitGivesUpAndHoldsNothing)
{
    auto table = std::make_shared<NameReservationTable>();
    auto holder = table->reserve({{folder, "X"}});
    std::stop_source stop;
    auto waiting = std::async(std::launch::async, [table, token = stop.get_token()] {
        return table->reserveBaseName(rename("Y", "X", NameCollisionPolicy::overwrite), token);
    });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    stop.request_stop();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(waiting.get().has_value());
    EXPECT_FALSE(table->isHeld({folder, "Y"}));

    std::stop_source already;
    already.request_stop();
    EXPECT_FALSE(table->reserve({{folder, "X"}}, already.get_token()).has_value());
    // A free name is still taken when stopping was asked for: nothing to wait on.
    EXPECT_TRUE(table->reserve({{folder, "V"}}, already.get_token()).has_value());
}

TEST(NameReservationTable, CrossingRenamesRunOneAfterTheOtherWithoutDeadlock)
{
    // X renamed to Y while Y is renamed to X, under every policy: each needs
    // the name the other holds. They must take turns, never both hold at once,
    // and never block each other for good.
    for (const auto policy :
         {NameCollisionPolicy::overwrite, NameCollisionPolicy::appendNumber, NameCollisionPolicy::skip}) {
        SCOPED_TRACE(toString(policy).toStdString());
        auto table = std::make_shared<NameReservationTable>();
        auto holders = std::make_shared<std::atomic<int>>(0);
        auto overlapped = std::make_shared<std::atomic<bool>>(false);
        auto failures = std::make_shared<std::atomic<int>>(0);
        auto worker = [=](QString from, QString to) {
            for (int round = 0; round < 300; ++round) {
                auto reserved = table->reserveBaseName(rename(from, to, policy));
                if (!reserved) {
                    ++*failures;
                    continue;
                }
                if (reserved->reservation.isEmpty())
                    continue; // skipped: it touches nothing
                if (holders->fetch_add(1) != 0)
                    *overlapped = true;
                std::this_thread::sleep_for(20us);
                holders->fetch_sub(1);
            }
        };
        const bool finished = finishesWithin(30s, [=] {
            std::thread a(worker, "X", "Y");
            std::thread b(worker, "Y", "X");
            a.join();
            b.join();
        });
        ASSERT_TRUE(finished) << "crossing renames deadlocked";
        EXPECT_FALSE(*overlapped);
        EXPECT_EQ(*failures, 0);
    }
}

TEST(NameReservationTable, ManyRequestsForOneNameGetDistinctNames)
{
    auto table = std::make_shared<NameReservationTable>();
    constexpr int threads = 8;
    std::vector<std::future<NameReservationTable::BaseNameReservation>> results;
    for (int i = 0; i < threads; ++i)
        results.push_back(std::async(std::launch::async, [table] {
            return *table->reserveBaseName(request("IMG", NameCollisionPolicy::appendNumber));
        }));
    QSet<QString> names;
    std::vector<NameReservationTable::BaseNameReservation> held;
    for (auto& r : results) {
        held.push_back(r.get());
        names.insert(*held.back().resolution.resolvedBaseName);
    }
    QSet<QString> expected{"IMG"};
    for (int i = 1; i < threads; ++i)
        expected.insert("IMG-" + QString::number(i));
    EXPECT_EQ(names, expected);
}
