#include "Kestrum/core/Json.h"
#include "Kestrum/query/CullableSortDescriptor.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace kestrum;

namespace {

TEST(CullableSortDescriptorTest, KeysModesAndEquality)
{
    ASSERT_EQ(allSortKeys.size(), 23u);
    EXPECT_EQ(allSortKeys.front(), SortKey::captureDate);
    EXPECT_EQ(allSortKeys[17], SortKey::megapixels);
    EXPECT_EQ(allSortKeys.back(), SortKey::creator);
    std::vector<SortKey> exifKeys;
    for (const auto key : allSortKeys) {
        if (needsEXIFDetails(key))
            exifKeys.push_back(key);
    }
    const std::vector<SortKey> expectedEXIF{SortKey::captureDate,     SortKey::iso,        SortKey::cameraMake,
                                            SortKey::cameraModel,     SortKey::lensModel,  SortKey::focalLength,
                                            SortKey::focalLength35mm, SortKey::aperture,   SortKey::shutterSpeed,
                                            SortKey::exposureBias,    SortKey::imageWidth, SortKey::imageHeight,
                                            SortKey::megapixels};
    EXPECT_EQ(exifKeys, expectedEXIF);

    EXPECT_EQ(enumFromString<CaptureDateSortMode>(QStringView(u"cameraClock")), CaptureDateSortMode::cameraClock);
    EXPECT_EQ(enumFromString<CaptureDateSortMode>(QStringView(u"chronological")), CaptureDateSortMode::chronological);
    EXPECT_EQ(enumFromString<CaptureDateSortMode>(QStringView(u"CameraClock")), std::nullopt);
    EXPECT_EQ(toString(CaptureDateSortMode::cameraClock), QStringLiteral("cameraClock"));

    // The mode counts even when the key is not the capture date.
    const CullableSortDescriptor a{SortKey::rating, SortOrder::ascending, CaptureDateSortMode::chronological};
    const CullableSortDescriptor b{SortKey::rating, SortOrder::ascending, CaptureDateSortMode::cameraClock};
    EXPECT_NE(a, b);
    const std::unordered_set<CullableSortDescriptor> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CullableSortDescriptorTest, EncodesExactTexts)
{
    EXPECT_EQ(Json(SortKey::fileName).dump(), R"({"fileName":{}})");
    EXPECT_EQ(Json(SortKey::focalLength35mm).dump(), R"({"focalLength35mm":{}})");
    EXPECT_EQ(Json(SortOrder::descending).dump(), R"({"descending":{}})");
    EXPECT_EQ(Json(CaptureDateSortMode::cameraClock).dump(), R"("cameraClock")");
    const CullableSortDescriptor descriptor{SortKey::captureDate, SortOrder::descending,
                                            CaptureDateSortMode::cameraClock};
    EXPECT_EQ(Json(descriptor),
              Json::parse(R"({"key":{"captureDate":{}},"order":{"descending":{}},"captureDateMode":"cameraClock"})"));
}

TEST(CullableSortDescriptorTest, RoundTripsEveryKeyOrderAndMode)
{
    for (const auto key : allSortKeys) {
        for (const auto order : {SortOrder::ascending, SortOrder::descending}) {
            for (const auto mode : {CaptureDateSortMode::chronological, CaptureDateSortMode::cameraClock}) {
                const CullableSortDescriptor descriptor{key, order, mode};
                const auto text = encodeJson(descriptor);
                EXPECT_EQ(decodeJson<CullableSortDescriptor>(text), descriptor) << text.toStdString();
                EXPECT_EQ(Json::parse(text.toStdString())["key"].begin().key(), toString(key).toStdString());
            }
        }
    }
}

TEST(CullableSortDescriptorTest, DecodesLenientlyWhereAllowed)
{
    struct Case {
        const char* json;
        CullableSortDescriptor expected;
    };
    const Case cases[] = {
        {R"({"key":{"rating":{}},"order":{"ascending":{}}})",
         {SortKey::rating, SortOrder::ascending, CaptureDateSortMode::chronological}},
        {R"({"key":{"rating":{}},"order":{"ascending":{}},"captureDateMode":null})",
         {SortKey::rating, SortOrder::ascending, CaptureDateSortMode::chronological}},
        // Members that are not case names are not counted; the case's own
        // value is not read.
        {R"({"key":{"fileName":{},"other":1},"order":{"descending":{"x":1}},"extra":true})",
         {SortKey::fileName, SortOrder::descending, CaptureDateSortMode::chronological}},
        {R"({"key":{"iso":{}},"order":{"descending":{}},"captureDateMode":"cameraClock"})",
         {SortKey::iso, SortOrder::descending, CaptureDateSortMode::cameraClock}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto decoded = decodeJson<CullableSortDescriptor>(QByteArray(c.json));
        EXPECT_EQ(decoded, c.expected);
        // Re-encoding always writes the mode.
        EXPECT_TRUE(Json(decoded).contains("captureDateMode"));
    }
}

TEST(CullableSortDescriptorTest, RejectsMalformedJSON)
{
    const QString invalidCount = QStringLiteral("Invalid number of keys found, expected one.");
    struct Case {
        const char* json;
        DecodingError::Kind kind;
        bool invalidKeyCount;
    };
    const Case cases[] = {
        {R"({"key":{"fileName":{},"rating":{}},"order":{"ascending":{}}})", DecodingError::Kind::typeMismatch, true},
        {R"({"key":{},"order":{"ascending":{}}})", DecodingError::Kind::typeMismatch, true},
        {R"({"key":{"filename":{}},"order":{"ascending":{}}})", DecodingError::Kind::typeMismatch, true},
        {R"({"key":{"rating":{}},"order":{"ascending":{},"descending":{}}})", DecodingError::Kind::typeMismatch, true},
        {R"({"key":{"fileName":true},"order":{"ascending":{}}})", DecodingError::Kind::typeMismatch, false},
        {R"({"key":{"fileName":null},"order":{"ascending":{}}})", DecodingError::Kind::typeMismatch, false},
        {R"({"key":"fileName","order":{"ascending":{}}})", DecodingError::Kind::typeMismatch, false},
        {R"({"key":{"rating":{}},"order":["ascending"]})", DecodingError::Kind::typeMismatch, false},
        {R"({"order":{"ascending":{}}})", DecodingError::Kind::keyNotFound, false},
        {R"({"key":{"rating":{}}})", DecodingError::Kind::keyNotFound, false},
        {R"({"key":null,"order":{"ascending":{}}})", DecodingError::Kind::typeMismatch, false},
        {R"({"key":{"rating":{}},"order":{"ascending":{}},"captureDateMode":"CameraClock"})",
         DecodingError::Kind::dataCorrupted, false},
        {R"({"key":{"rating":{}},"order":{"ascending":{}},"captureDateMode":1})", DecodingError::Kind::typeMismatch,
         false},
        {R"([])", DecodingError::Kind::typeMismatch, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            decodeJson<CullableSortDescriptor>(QByteArray(c.json));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind, c.kind);
            if (c.invalidKeyCount) {
                EXPECT_EQ(error.detail, invalidCount);
            }
        }
    }
    EXPECT_THROW(decodeJson<SortKey>(QByteArray(R"("fileName")")), DecodingError);
    EXPECT_THROW(decodeJson<SortOrder>(QByteArray("null")), DecodingError);
    EXPECT_EQ(decodeJson<SortKey>(QByteArray(R"({"fileName":{"a":[1]}})")), SortKey::fileName);
}

} // namespace
