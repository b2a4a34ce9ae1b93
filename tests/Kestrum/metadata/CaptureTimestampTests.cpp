#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/CaptureTimestamp.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

const QDateTime kDate(QDate(2024, 5, 1), QTime(8, 30, 0), QTimeZone::utc());

std::optional<int> offsetSeconds(std::optional<QString> text)
{
    const auto zone = CaptureTimestamp{kDate, std::move(text)}.timeZone();
    return zone ? std::optional<int>(zone->secondsFromGMT) : std::nullopt;
}

} // namespace

TEST(CaptureTimestamp, TimeZoneOfTheOffsetText)
{
    struct Case {
        QString text;
        std::optional<int> seconds;
    };
    const Case cases[] = {
        {"+02:00", 7200},
        {"-05:30", -19800},
        {"+00:00", 0},
        {"-00:00", 0},
        {"+14:00", 50400},
        {"+18:00", 64800},
        {"-18:00", -64800},
        {"+18:01", std::nullopt},
        {"+19:00", std::nullopt},
        {"+23:00", std::nullopt},
        {"+02:60", std::nullopt},
        {"+02:59", 7200 + 59 * 60},
        {"Z", std::nullopt},
        {"+0200", std::nullopt},
        {"+2:00", std::nullopt},
        {" +02:00", std::nullopt},
        {"+02:00 ", std::nullopt},
        {"02:00+", std::nullopt},
        {"+02.00", std::nullopt},
        {"+0a:00", std::nullopt},
        {"", std::nullopt},
        // Full-width digits are not base-10 integers here.
        {QStringLiteral("+\uFF10\uFF12:00"), std::nullopt},
        // Hours and minutes each read as an integer with an optional sign.
        {"++2:00", 7200},
        {"+-2:00", -7200},
        {"-+2:00", -7200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(offsetSeconds(c.text), c.seconds);
    }
    EXPECT_EQ(offsetSeconds(std::nullopt), std::nullopt);
}

TEST(CaptureTimestamp, OffsetLengthCountsUserPerceivedCharacters)
{
    // Six user-perceived characters, but the last one is no plain digit.
    EXPECT_EQ(offsetSeconds(QStringLiteral("+02:00\u0301")), std::nullopt);
    // A combining mark on the sign makes it another character than "+".
    EXPECT_EQ(offsetSeconds(QStringLiteral("+\u030102:00")), std::nullopt);
    // Six characters, the last outside the basic plane.
    EXPECT_EQ(offsetSeconds(QStringLiteral("+02:0\U0001F600")), std::nullopt);
}

TEST(CaptureTimestamp, ZoneShowsTheLocalTimeOfTheCapture)
{
    const auto zone = CaptureTimestamp{kDate, QStringLiteral("+18:00")}.timeZone();
    ASSERT_TRUE(zone);
    const QDateTime local = zone->dateTimeInZone(kDate);
    EXPECT_EQ(local, kDate);
    EXPECT_EQ(local.toString(Qt::ISODate), "2024-05-02T02:30:00+18:00");
    EXPECT_EQ(local.date(), QDate(2024, 5, 2));
}

TEST(CaptureTimestamp, Equality)
{
    const QDateTime sameInstant = kDate.toOffsetFromUtc(7200);
    EXPECT_EQ((CaptureTimestamp{kDate, "+02:00"}), (CaptureTimestamp{sameInstant, "+02:00"}));
    EXPECT_NE((CaptureTimestamp{kDate, "+02:00"}), (CaptureTimestamp{kDate, std::nullopt}));
    EXPECT_NE((CaptureTimestamp{kDate, "+02:00"}), (CaptureTimestamp{kDate, "+0200"}));
    EXPECT_NE((CaptureTimestamp{kDate, std::nullopt}), (CaptureTimestamp{kDate.addMSecs(1), std::nullopt}));
}

TEST(CaptureTimestamp, JsonForm)
{
    const CaptureTimestamp withOffset{kDate, "+02:00"};
    const Json encoded = withOffset;
    EXPECT_EQ(encoded, (Json{{"date", 736245000.0}, {"utcOffset", "+02:00"}}));
    EXPECT_EQ(encoded.get<CaptureTimestamp>(), withOffset);

    const CaptureTimestamp withoutOffset{kDate, std::nullopt};
    EXPECT_EQ(Json(withoutOffset), (Json{{"date", 736245000.0}}));
    EXPECT_EQ((Json{{"date", 736245000.0}, {"utcOffset", nullptr}}).get<CaptureTimestamp>(), withoutOffset);

    EXPECT_THROW(decodeJson<CaptureTimestamp>(R"({"utcOffset":"+02:00"})"), DecodingError);
    EXPECT_THROW(decodeJson<CaptureTimestamp>(R"({"date":null})"), DecodingError);
    EXPECT_THROW(decodeJson<CaptureTimestamp>(R"({"date":"2024-05-01"})"), DecodingError);
}
