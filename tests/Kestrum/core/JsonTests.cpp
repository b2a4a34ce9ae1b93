#include "Kestrum/core/Json.h"
#include "tests/support/UTCDateTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using kestrum::DecodingError;
using kestrum::Json;
using vantrel::test::utc;

namespace {

template <typename T>
T roundTrip(const T& value)
{
    return kestrum::decodeJson<T>(kestrum::encodeJson(value));
}

} // namespace

TEST(JsonAdapters, QtValuesRoundTrip)
{
    EXPECT_EQ(roundTrip(QStringLiteral("Zoë – 東京 \"quoted\"")), QStringLiteral("Zoë – 東京 \"quoted\""));
    EXPECT_EQ(roundTrip(QString()), QString(""));

    const QUuid id = QUuid::fromString(QStringLiteral("{6f1c2b7e-0a3d-4e8b-9c55-1d2e3f4a5b6c}"));
    EXPECT_EQ(Json(id), "6F1C2B7E-0A3D-4E8B-9C55-1D2E3F4A5B6C");
    EXPECT_EQ(roundTrip(id), id);
    EXPECT_EQ(Json("6f1c2b7e-0a3d-4e8b-9c55-1d2e3f4a5b6c").get<QUuid>(), id);

    const QByteArray bytes("\x00\x01\xfe\xff" "bytes", 9);
    EXPECT_EQ(Json(bytes), "AAH+/2J5dGVz");
    EXPECT_EQ(roundTrip(bytes), bytes);

    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/media/card/DCIM/My Photo #1.CR3"));
    EXPECT_EQ(Json(url), "file:///media/card/DCIM/My%20Photo%20%231.CR3");
    EXPECT_EQ(roundTrip(url), url);
}

TEST(JsonAdapters, DatesUseReferenceSecondsByDefault)
{
    EXPECT_EQ(Json(utc(2001, 1, 1, 0, 0, 0)), 0.0);
    EXPECT_EQ(Json(utc(2001, 1, 1, 0, 1, 0, 500)), 60.5);
    EXPECT_EQ(Json(-978307200.0).get<QDateTime>(), utc(1970, 1, 1, 0, 0, 0));

    const QDateTime when = utc(2024, 5, 1, 12, 30, 15, 250);
    EXPECT_EQ(roundTrip(when), when);
}

TEST(JsonAdapters, DateCodings)
{
    const QDateTime when = utc(2024, 5, 1, 12, 30, 15, 250);
    struct Case {
        kestrum::DateCoding coding;
        Json encoded;
    };
    const Case cases[] = {
        {kestrum::DateCoding::unixSeconds, 1714566615.25},
        {kestrum::DateCoding::unixMilliseconds, 1714566615250LL},
        {kestrum::DateCoding::iso8601Fractional, "2024-05-01T12:30:15.250Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded.dump());
        EXPECT_EQ(kestrum::encodeDate(when, c.coding), c.encoded);
        EXPECT_EQ(kestrum::decodeDate(c.encoded, c.coding), when);
    }
    EXPECT_EQ(kestrum::encodeDate(when, kestrum::DateCoding::iso8601), "2024-05-01T12:30:15Z");
    EXPECT_EQ(kestrum::decodeDate("2024-05-01T14:30:15+02:00", kestrum::DateCoding::iso8601),
              utc(2024, 5, 1, 12, 30, 15));
    EXPECT_EQ(kestrum::decodeDate("2024-05-01T14:30:15+0200", kestrum::DateCoding::iso8601),
              utc(2024, 5, 1, 12, 30, 15));
}

TEST(JsonAdapters, WrongShapesThrowDecodingError)
{
    struct Case {
        const char* name;
        std::function<void()> decode;
    };
    const Case cases[] = {
        {"string from number", [] { Json(3).get<QString>(); }},
        {"uuid from garbage", [] { Json("not-a-uuid").get<QUuid>(); }},
        {"uuid with braces", [] { Json("{6f1c2b7e-0a3d-4e8b-9c55-1d2e3f4a5b6c}").get<QUuid>(); }},
        {"date from text", [] { Json("2024-05-01").get<QDateTime>(); }},
        {"iso date without zone", [] { kestrum::decodeDate("2024-05-01T12:00:00", kestrum::DateCoding::iso8601); }},
        {"iso date from number", [] { kestrum::decodeDate(12, kestrum::DateCoding::iso8601); }},
        {"bytes from bad base64", [] { Json("@@@").get<QByteArray>(); }},
        {"url from empty", [] { Json("").get<QUrl>(); }},
        {"url from object", [] { Json::object().get<QUrl>(); }},
        {"required key missing", [] { kestrum::requiredField<QString>(Json::object(), "name"); }},
        {"optional of wrong type", [] { kestrum::optionalField<QString>(Json{{"name", 1}}, "name"); }},
        {"text that is not JSON", [] { kestrum::decodeJson<QString>("{"); }},
        {"library error is wrapped", [] { kestrum::decodeJson<int>("\"x\""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.decode(), DecodingError);
    }
}

TEST(JsonAdapters, OptionalFieldsAreOmittedWhenAbsent)
{
    Json object = Json::object();
    kestrum::putOptional(object, "title", std::optional<QString>());
    kestrum::putOptional(object, "count", std::optional<int>(3));
    EXPECT_EQ(object.dump(), R"({"count":3})");

    EXPECT_EQ(kestrum::optionalField<QString>(object, "title"), std::nullopt);
    EXPECT_EQ(kestrum::optionalField<QString>(Json{{"title", nullptr}}, "title"), std::nullopt);
    EXPECT_EQ(kestrum::optionalField<int>(object, "count"), 3);
}

TEST(JsonAdapters, NumbersAndTruthValuesDecodeStrictly)
{
    EXPECT_EQ(kestrum::requiredField<qint64>(Json{{"n", 3}}, "n"), 3);
    EXPECT_EQ(kestrum::requiredField<qint64>(Json{{"n", 3.0}}, "n"), 3);
    EXPECT_EQ(kestrum::requiredField<double>(Json{{"n", 3}}, "n"), 3.0);
    EXPECT_EQ(kestrum::requiredField<bool>(Json{{"b", false}}, "b"), false);
    struct Case {
        const char* name;
        std::function<void()> decode;
    };
    const Case cases[] = {
        {"fraction as integer", [] { kestrum::requiredField<qint64>(Json{{"n", 3.5}}, "n"); }},
        {"bool as integer", [] { kestrum::requiredField<int>(Json{{"n", true}}, "n"); }},
        {"text as integer", [] { kestrum::optionalField<int>(Json{{"n", "3"}}, "n"); }},
        {"integer as bool", [] { kestrum::requiredField<bool>(Json{{"b", 1}}, "b"); }},
        {"bool as real", [] { kestrum::requiredField<double>(Json{{"n", false}}, "n"); }},
        {"too large for int32", [] { kestrum::requiredField<qint32>(Json{{"n", 4294967296LL}}, "n"); }},
        {"unsigned too large", [] { kestrum::requiredField<qint64>(Json{{"n", 18446744073709551615ULL}}, "n"); }},
        {"huge real", [] { kestrum::requiredField<qint64>(Json{{"n", 1e30}}, "n"); }},
        {"top-level bool", [] { kestrum::decodeJson<int>("true"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.decode(), DecodingError);
    }
}
