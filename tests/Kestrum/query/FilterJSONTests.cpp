#include "Kestrum/query/FilterConfig.h"

#include "Kestrum/core/Json.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace kestrum;
using vantrel::test::utc;
using P = FilterPredicate;
using C = Comparison;

namespace {

FilterPredicate decodedPredicate(const char* text)
{
    return Json::parse(text).get<FilterPredicate>();
}

FilterConfig decodedFilter(const char* text)
{
    return decodeJson<FilterConfig>(QByteArray(text));
}

DecodingError predicateDecodingError(const char* text)
{
    try {
        decodedPredicate(text);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded: " << text;
    return DecodingError(DecodingError::Kind::dataCorrupted, {});
}

} // namespace

TEST(FilterJSON, EveryPredicateWritesItsKeysAndReadsBack)
{
    struct Case {
        FilterPredicate predicate;
        const char* json;
    };
    const Case cases[] = {
        {P::rating(C::gte, 3), R"({"type": "rating", "comparison": "gte", "intValue": 3})"},
        {P::flagged(), R"({"type": "flagged"})"},
        {P::unflagged(), R"({"type": "unflagged"})"},
        {P::rejected(), R"({"type": "rejected"})"},
        {P::favorited(), R"({"type": "favorited"})"},
        {P::unfavorited(), R"({"type": "unfavorited"})"},
        {P::colorLabel(ColorLabel::purple), R"({"type": "colorLabel", "label": "Purple"})"},
        {P::colorLabel(ColorLabel::none), R"({"type": "colorLabel", "label": ""})"},
        {P::fileExtension("CR3"), R"({"type": "fileExtension", "stringValue": "CR3"})"},
        {P::paired(), R"({"type": "paired"})"},
        {P::hasRaw(), R"({"type": "hasRaw"})"},
        {P::hasProcessed(), R"({"type": "hasProcessed"})"},
        {P::rawOnly(), R"({"type": "rawOnly"})"},
        {P::processedOnly(), R"({"type": "processedOnly"})"},
        {P::cameraMake("Canon"), R"({"type": "cameraMake", "stringValue": "Canon"})"},
        {P::cameraModel("EOS R5"), R"({"type": "cameraModel", "stringValue": "EOS R5"})"},
        {P::serialNumber("0123"), R"({"type": "serialNumber", "stringValue": "0123"})"},
        {P::lensModel("RF 50"), R"({"type": "lensModel", "stringValue": "RF 50"})"},
        {P::noLens(), R"({"type": "noLens"})"},
        {P::iso(C::lte, 800), R"({"type": "iso", "comparison": "lte", "intValue": 800})"},
        {P::focalLength(C::eq, 35), R"({"type": "focalLength", "comparison": "eq", "intValue": 35})"},
        {P::aperture(C::lt, 2.8), R"({"type": "aperture", "comparison": "lt", "doubleValue": 2.8})"},
        {P::shutterSpeed(C::gt, 0.5), R"({"type": "shutterSpeed", "comparison": "gt", "doubleValue": 0.5})"},
        {P::exposureBias(C::neq, -0.7), R"({"type": "exposureBias", "comparison": "neq", "doubleValue": -0.7})"},
        {P::exposureProgram(EXIFExposureProgram::bulb), R"({"type": "exposureProgram", "program": 9})"},
        {P::meteringMode(EXIFMeteringMode::other), R"({"type": "meteringMode", "meteringMode": 255})"},
        {P::whiteBalance(EXIFWhiteBalance::manual), R"({"type": "whiteBalance", "whiteBalance": 1})"},
        {P::software("Lightroom"), R"({"type": "software", "stringValue": "Lightroom"})"},
        {P::flashFired(false), R"({"type": "flashFired", "boolValue": false})"},
        {P::hasGPS(), R"({"type": "hasGPS"})"},
        {P::dateRange(utc(2001, 1, 1), utc(2001, 1, 1, 0, 0, 1, 500)),
         R"({"type": "dateRange", "start": 0, "end": 1.5})"},
        {P::dateRange(std::nullopt, std::nullopt), R"({"type": "dateRange"})"},
        {P::relativeDateRange({3, RelativeDateRange::Unit::calendarMonths}),
         R"({"type": "relativeDateRange", "intValue": 3, "relativeUnit": "calendarMonths"})"},
        {P::imageWidth(C::gte, 6000), R"({"type": "imageWidth", "comparison": "gte", "intValue": 6000})"},
        {P::imageHeight(C::lt, 100), R"({"type": "imageHeight", "comparison": "lt", "intValue": 100})"},
        {P::megapixels(C::eq, 24), R"({"type": "megapixels", "comparison": "eq", "doubleValue": 24.0})"},
        {P::imageOrientation(ImageOrientationCategory::portrait),
         R"({"type": "imageOrientation", "stringValue": "portrait"})"},
        {P::locked(), R"({"type": "locked"})"},
        {P::hasStack(), R"({"type": "hasStack"})"},
        {P::stackPosition(C::eq, 1), R"({"type": "stackPosition", "comparison": "eq", "intValue": 1})"},
        {P::isVideo(), R"({"type": "isVideo"})"},
        {P::hasCrop(), R"({"type": "hasCrop"})"},
        {P::finderTag(FinderLabel::orange), R"({"type": "finderTag", "intValue": 7})"},
        {P::keyword("Dog"), R"({"type": "keyword", "stringValue": "Dog"})"},
        {P::textSearch("red car", SearchField::searchableIPTC, SearchMatchMode::containsWords),
         R"({"type": "textSearch", "query": "red car", "field": "searchableIPTC", "mode": "containsWords"})"},
        {P::negation(P::hasRaw()), R"({"type": "not", "inner": {"type": "hasRaw"}})"},
    };
    std::set<P::Kind> kinds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        kinds.insert(c.predicate.kind());
        const Json expected = Json::parse(c.json);
        EXPECT_EQ(Json(c.predicate), expected);
        EXPECT_EQ(expected.get<FilterPredicate>(), c.predicate);
    }
    EXPECT_EQ(kinds.size(), enumCases<P::Kind>().size());
}

TEST(FilterJSON, FiltersAndGroups)
{
    EXPECT_EQ(Json(FilterConfig{}), Json::parse(R"({"groups": []})"));
    FilterGroup plain;
    EXPECT_EQ(Json(plain), Json::parse(R"({"predicates": []})"));

    FilterConfig filter;
    FilterGroup negated;
    negated.predicates = {P::rating(C::gte, 3)};
    negated.isNegated = true;
    FilterGroup tagged;
    tagged.tag = "toolbarFlag";
    tagged.predicates = {P::flagged(), P::negation(P::negation(P::hasRaw()))};
    filter.groups = {negated, tagged};
    const Json expected = Json::parse(R"({"groups": [
        {"predicates": [{"type": "rating", "comparison": "gte", "intValue": 3}], "isNegated": true},
        {"tag": "toolbarFlag", "predicates": [{"type": "flagged"},
            {"type": "not", "inner": {"type": "not", "inner": {"type": "hasRaw"}}}]}]})");
    EXPECT_EQ(Json(filter), expected);

    // Read back, every group has a fresh id; otherwise it is the same filter.
    const auto first = expected.get<FilterConfig>();
    const auto second = expected.get<FilterConfig>();
    ASSERT_EQ(first.groups.size(), 2u);
    EXPECT_NE(first, second);
    EXPECT_NE(first.groups[0].id, filter.groups[0].id);
    for (std::size_t i = 0; i < filter.groups.size(); ++i) {
        EXPECT_EQ(first.groups[i].tag, filter.groups[i].tag);
        EXPECT_EQ(first.groups[i].predicates, filter.groups[i].predicates);
        EXPECT_EQ(first.groups[i].isNegated, filter.groups[i].isNegated);
    }
    EXPECT_EQ(Json(first), expected);
    const P* inner = first.groups[1].predicates[1].inner();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->kind(), P::Kind::negation);
    EXPECT_EQ(inner->inner()->kind(), P::Kind::hasRaw);
}

TEST(FilterJSON, OptionalGroupKeysAndUnknownKeys)
{
    const auto filter = decodedFilter(R"({"version": 2, "groups": [
        {"predicates": [], "isNegated": false, "tag": null},
        {"predicates": [], "isNegated": null},
        {"predicates": [{"type": "hasRaw", "intValue": 3, "extra": {}}], "isNegated": true, "tag": "t", "id": "x"}]})");
    ASSERT_EQ(filter.groups.size(), 3u);
    EXPECT_FALSE(filter.groups[0].isNegated);
    EXPECT_EQ(filter.groups[0].tag, std::nullopt);
    EXPECT_FALSE(filter.groups[1].isNegated);
    EXPECT_TRUE(filter.groups[2].isNegated);
    EXPECT_EQ(filter.groups[2].tag, "t");
    EXPECT_EQ(filter.groups[2].predicates, std::vector{P::hasRaw()});
    EXPECT_EQ(Json(filter.groups[0]), Json::parse(R"({"predicates": []})"));
}

TEST(FilterJSON, LegacyAndLenientForms)
{
    const auto recent = decodedPredicate(R"({"type": "recentDateRange", "intValue": 7})");
    EXPECT_EQ(recent, P::relativeDateRange({7, RelativeDateRange::Unit::days}));
    EXPECT_EQ(Json(recent), Json::parse(R"({"type": "relativeDateRange", "intValue": 7, "relativeUnit": "days"})"));

    struct Case {
        const char* json;
        FinderLabel expected;
    };
    const Case finderTags[] = {
        {R"({"type": "finderTag", "intValue": 3})", FinderLabel::purple},
        {R"({"type": "finderTag", "intValue": 0, "label": "Red"})", FinderLabel::none},
        {R"({"type": "finderTag", "label": "Red"})", FinderLabel::red},
        {R"({"type": "finderTag", "label": "GREY"})", FinderLabel::gray},
        {R"({"type": "finderTag", "label": "3"})", FinderLabel::purple},
        {R"({"type": "finderTag", "label": "+4"})", FinderLabel::blue},
        {R"({"type": "finderTag", "label": "-0"})", FinderLabel::none},
        {R"({"type": "finderTag", "label": 5})", FinderLabel::yellow},
        {R"({"type": "finderTag", "intValue": 9, "label": "blue"})", FinderLabel::blue},
        {R"({"type": "finderTag", "intValue": "2", "label": "orange"})", FinderLabel::orange},
        {R"({"type": "finderTag", "label": "Holiday\n6"})", FinderLabel::red},
        {R"({"type": "finderTag", "label": "9"})", FinderLabel::none},
        {R"({"type": "finderTag", "label": "Holiday"})", FinderLabel::none},
    };
    for (const Case& c : finderTags) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(decodedPredicate(c.json), P::finderTag(c.expected));
    }
    EXPECT_EQ(predicateDecodingError(R"({"type": "finderTag", "intValue": 9})").kind, DecodingError::Kind::keyNotFound);
    EXPECT_EQ(predicateDecodingError(R"({"type": "finderTag", "label": 12})").kind, DecodingError::Kind::typeMismatch);

    // An integral number may be written as a real.
    EXPECT_EQ(decodedPredicate(R"({"type": "iso", "comparison": "eq", "intValue": 100.0})"), P::iso(C::eq, 100));
    EXPECT_EQ(decodedPredicate(R"({"type": "aperture", "comparison": "eq", "doubleValue": 4})"), P::aperture(C::eq, 4));
}

TEST(FilterJSON, FailedReads)
{
    const auto unknown = predicateDecodingError(R"({"type": "brightness", "intValue": 3})");
    EXPECT_EQ(unknown.kind, DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(unknown.detail, "Unknown discriminator");
    // The case of `not` is stored as "not" only.
    EXPECT_EQ(predicateDecodingError(R"({"type": "negation", "inner": {"type": "hasRaw"}})").detail,
              "Unknown discriminator");

    const char* failures[] = {
        R"({"intValue": 3})",
        R"({"type": null})",
        R"({"type": 3})",
        R"({"type": "rating", "intValue": 3})",
        R"({"type": "rating", "comparison": "gte"})",
        R"({"type": "rating", "comparison": "gte", "intValue": null})",
        R"({"type": "rating", "comparison": "gte", "intValue": "3"})",
        R"({"type": "rating", "comparison": "gte", "intValue": 3.5})",
        R"({"type": "rating", "comparison": "ge", "intValue": 3})",
        R"({"type": "aperture", "comparison": "eq", "doubleValue": "2.8"})",
        R"({"type": "colorLabel", "label": "red"})",
        R"({"type": "colorLabel"})",
        R"({"type": "fileExtension", "stringValue": 3})",
        R"({"type": "exposureProgram", "program": 10})",
        R"({"type": "meteringMode", "meteringMode": 7})",
        R"({"type": "whiteBalance", "whiteBalance": "auto"})",
        R"({"type": "flashFired", "boolValue": 1})",
        R"({"type": "dateRange", "start": "2024-01-01"})",
        R"({"type": "relativeDateRange", "intValue": 7, "relativeUnit": "weeks"})",
        R"({"type": "relativeDateRange", "intValue": 7})",
        R"({"type": "recentDateRange"})",
        R"({"type": "imageOrientation", "stringValue": "Landscape"})",
        R"({"type": "textSearch", "query": "x", "field": "everything", "mode": "contains"})",
        R"({"type": "textSearch", "query": "x", "field": "title", "mode": "regex"})",
        R"({"type": "textSearch", "field": "title", "mode": "contains"})",
        R"({"type": "not"})",
        R"({"type": "not", "inner": {"type": "unknown"}})",
        R"(["type", "hasRaw"])",
    };
    for (const char* text : failures) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodedPredicate(text), DecodingError);
    }

    // One bad predicate fails the whole filter.
    EXPECT_THROW(decodedFilter(R"({"groups": [{"predicates": [{"type": "hasRaw"}, {"type": "bogus"}]}]})"),
                 DecodingError);
    EXPECT_THROW(decodedFilter(R"({})"), DecodingError);
    EXPECT_THROW(decodedFilter(R"({"groups": null})"), DecodingError);
    EXPECT_THROW(decodedFilter(R"({"groups": [{"tag": "t"}]})"), DecodingError);
    EXPECT_THROW(decodedFilter(R"({"groups": [{"predicates": {}}]})"), DecodingError);
    EXPECT_THROW(decodedFilter(R"({"groups": [{"predicates": [], "isNegated": "yes"}]})"), DecodingError);
    EXPECT_THROW(decodedFilter(R"({"groups": [{"predicates": [], "tag": 5}]})"), DecodingError);
}

// Negations from outside are read up to 64 deep; deeper input fails the read
// instead of recursing without bound.
TEST(FilterJSON, NegationNestingIsBounded)
{
    const auto negated = [](int depth) {
        std::string text = R"({"groups": [{"predicates": [)";
        for (int i = 0; i < depth; ++i)
            text += R"({"type": "not", "inner": )";
        text += R"({"type": "hasRaw"})";
        text.append(depth, '}');
        return text + "]}]}";
    };

    const auto deepest = decodeJson<FilterConfig>(QByteArray::fromStdString(negated(64)));
    const FilterPredicate* level = &deepest.groups.at(0).predicates.at(0);
    int depth = 0;
    for (; level->kind() == P::Kind::negation; ++depth)
        level = level->inner();
    EXPECT_EQ(depth, 64);
    EXPECT_EQ(level->kind(), P::Kind::hasRaw);

    for (const int tooDeep : {65, 100000}) {
        SCOPED_TRACE(tooDeep);
        try {
            decodeJson<FilterConfig>(QByteArray::fromStdString(negated(tooDeep)));
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind, DecodingError::Kind::dataCorrupted);
        }
    }
}

TEST(FilterJSON, RealsThatJSONCannotHold)
{
    EXPECT_THROW(Json(P::megapixels(C::eq, std::nan(""))), NonFiniteRealEncodingError);
    EXPECT_THROW(Json(P::negation(P::aperture(C::eq, INFINITY))), NonFiniteRealEncodingError);
}
