#include "Kestrum/model/BaseNameResolution.h"

#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// 2024-05-01 12:30:45 at +02:00, so 10:30:45 UTC.
QDateTime requestTime()
{
    return QDateTime(QDate(2024, 5, 1), QTime(12, 30, 45), QTimeZone(2 * 3600));
}

} // namespace

TEST(BaseNameResolution, ResolvesUnderEachPolicy)
{
    const QString T = QStringLiteral("20240501T103045Z");
    struct Case {
        const char* name;
        NameCollisionPolicy policy;
        QStringView separator;
        QSet<QString> taken;
        std::optional<QString> resolved; // nothing: skipped
    };
    const Case cases[] = {
        {"skip, free", NameCollisionPolicy::skip, filesystemCollisionSeparator, {}, "IMG"},
        {"skip, taken", NameCollisionPolicy::skip, filesystemCollisionSeparator, {"IMG"}, std::nullopt},
        {"number, free", NameCollisionPolicy::appendNumber, filesystemCollisionSeparator, {"IMG-1"}, "IMG"},
        {"number, base taken", NameCollisionPolicy::appendNumber, filesystemCollisionSeparator, {"IMG"}, "IMG-1"},
        {"number, base and base-1 taken",
         NameCollisionPolicy::appendNumber,
         filesystemCollisionSeparator,
         {"IMG", "IMG-1"},
         "IMG-2"},
        {"number, counter has no upper bound", NameCollisionPolicy::appendNumber, filesystemCollisionSeparator,
         [] {
             QSet<QString> s{"IMG"};
             for (int i = 1; i < 1000; ++i)
                 s.insert("IMG-" + QString::number(i));
             return s;
         }(),
         "IMG-1000"},
        {"number on FTP", NameCollisionPolicy::appendNumber, ftpCollisionSeparator, {"IMG", "IMG_1"}, "IMG_2"},
        {"timestamp, free", NameCollisionPolicy::appendTimestamp, filesystemCollisionSeparator, {}, "IMG"},
        {"timestamp, base taken",
         NameCollisionPolicy::appendTimestamp,
         filesystemCollisionSeparator,
         {"IMG"},
         "IMG-" + T},
        {"timestamp, base and base-T taken",
         NameCollisionPolicy::appendTimestamp,
         filesystemCollisionSeparator,
         {"IMG", "IMG-" + T},
         "IMG-" + T + "-1"},
        {"timestamp, further",
         NameCollisionPolicy::appendTimestamp,
         filesystemCollisionSeparator,
         {"IMG", "IMG-" + T, "IMG-" + T + "-1"},
         "IMG-" + T + "-2"},
        {"timestamp on FTP",
         NameCollisionPolicy::appendTimestamp,
         ftpCollisionSeparator,
         {"IMG", "IMG_" + T},
         "IMG_" + T + "_1"},
        {"overwrite, taken", NameCollisionPolicy::overwrite, filesystemCollisionSeparator, {"IMG"}, "IMG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int clockReads = 0;
        int checks = 0;
        const auto resolution = resolveBaseName(
            "IMG", c.policy, c.separator,
            [&](const QString& candidate) -> std::optional<QString> {
                ++checks;
                if (c.taken.contains(candidate))
                    return candidate + ".JPG";
                return std::nullopt;
            },
            [&] {
                ++clockReads;
                return requestTime();
            });
        EXPECT_EQ(resolution.requestedBaseName, "IMG");
        EXPECT_EQ(resolution.resolvedBaseName, c.resolved);
        EXPECT_EQ(resolution.isSkipped(), !c.resolved.has_value());
        EXPECT_EQ(resolution.isAdjusted(), c.resolved && *c.resolved != "IMG");
        EXPECT_EQ(resolution.takenName, c.resolved ? std::nullopt : std::optional<QString>("IMG.JPG"));
        // The time is read once, and only when the timestamp is needed.
        EXPECT_EQ(clockReads, c.policy == NameCollisionPolicy::appendTimestamp && c.taken.contains("IMG") ? 1 : 0);
        if (c.policy == NameCollisionPolicy::overwrite) {
            EXPECT_EQ(checks, 0);
        }
    }
}

TEST(BaseNameResolution, TimestampIsUTCWithASCIIDigitsInAnyLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(collisionTimestamp(requestTime()), "20240501T103045Z");
    // Crossing midnight backwards into the previous year.
    EXPECT_EQ(collisionTimestamp(QDateTime(QDate(2024, 1, 1), QTime(1, 2, 3), QTimeZone(5 * 3600))),
              "20231231T200203Z");
    EXPECT_EQ(collisionTimestamp(QDateTime(QDate(2025, 12, 9), QTime(23, 59, 59), QTimeZone::utc())),
              "20251209T235959Z");
    QLocale::setDefault(saved);
    EXPECT_TRUE(currentRequestTime().isValid());
    EXPECT_EQ(currentRequestTime().timeSpec(), Qt::UTC);
}
