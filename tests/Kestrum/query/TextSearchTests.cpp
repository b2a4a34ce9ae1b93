#include "Kestrum/query/TextSearch.h"

#include "tests/Kestrum/query/FilterTestItems.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::FilterTestItem;

namespace {

AltLang searchAltLang(const QString& text)
{
    AltLang value;
    value.defaultValue = text;
    value.languageVariants = QHash<QString, QString>{{"de", "Nur deutsch"}};
    return value;
}

// Every searchable text set, each naming its field.
XMPPayload fullSearchPayload()
{
    XMPPayload payload;
    IPTCCore& core = payload.iptcCore;
    core.title = searchAltLang("title");
    core.description = searchAltLang("caption");
    core.headline = "headline";
    core.keywords = std::vector<QString>{"keyword1", "keyword2"};
    core.altTextAccessibility = searchAltLang("altText");
    core.extendedDescriptionAccessibility = searchAltLang("extendedDescription");
    core.creatorNames = std::vector<QString>{"creator1", "creator2"};
    core.creatorJobTitle = "creatorJobTitle";
    core.copyrightNotice = searchAltLang("copyright");
    core.creditLine = "creditLine";
    core.source = "source";
    core.usageTerms = searchAltLang("usageTerms");
    core.instructions = "instructions";
    core.jobId = "jobId";
    core.descriptionWriter = "descriptionWriter";
    core.intellectualGenre = "intellectualGenre";
    core.city = "city";
    core.provinceState = "provinceState";
    core.country = "country";
    core.countryCode = "countryCode";
    core.sublocation = "sublocation";
    core.category = "category";
    payload.iptcExtension.personNames = std::vector<QString>{"person1", "person2"};
    payload.iptcExtension.eventName = searchAltLang("eventName");
    payload.iptcExtension.organizationNames = std::vector<QString>{"organization1"};
    return payload;
}

EXIFData fullSearchEXIF()
{
    EXIFData exif;
    exif.make = "make";
    exif.model = "model";
    exif.lensModel = "lensModel";
    exif.lensMake = "lensMake";
    exif.software = "software";
    exif.serialNumber = "serialNumber";
    exif.userComment = "userComment";
    exif.iso = 400;
    exif.fNumber = 2.8;
    return exif;
}

} // namespace

TEST(SearchField, StoredNamesInOrder)
{
    const auto cases = enumCases<SearchField>();
    ASSERT_EQ(cases.size(), 27u);
    EXPECT_EQ(toString(cases.front().value), "filename");
    EXPECT_EQ(toString(cases[24].value), "searchableIPTC");
    EXPECT_EQ(toString(cases.back().value), "anySearchableField");
    EXPECT_EQ(enumFromString<SearchField>(u"organizationNames"), SearchField::organizationNames);
    EXPECT_EQ(enumFromString<SearchField>(u"countryCode"), std::nullopt);
}

TEST(TextSearch, SearchValuesOfEveryField)
{
    using F = SearchField;
    FilterTestItem source;
    source.payload = fullSearchPayload();
    source.exif = fullSearchEXIF();
    const SessionCullable item = source.make();
    const std::vector<QString> allIPTC{"title",
                                       "caption",
                                       "headline",
                                       "altText",
                                       "extendedDescription",
                                       "creatorJobTitle",
                                       "copyright",
                                       "creditLine",
                                       "source",
                                       "usageTerms",
                                       "instructions",
                                       "jobId",
                                       "descriptionWriter",
                                       "intellectualGenre",
                                       "city",
                                       "provinceState",
                                       "country",
                                       "sublocation",
                                       "eventName",
                                       "keyword1",
                                       "keyword2",
                                       "creator1",
                                       "creator2",
                                       "person1",
                                       "person2",
                                       "organization1"};
    const std::vector<QString> allEXIF{"make",     "model",        "lensModel",  "lensMake",
                                       "software", "serialNumber", "userComment"};
    std::vector<QString> everything{"IMG_0001"};
    everything.insert(everything.end(), allIPTC.begin(), allIPTC.end());
    everything.insert(everything.end(), allEXIF.begin(), allEXIF.end());
    const std::vector<std::pair<F, std::vector<QString>>> cases{
        {F::filename, {"IMG_0001"}},
        {F::title, {"title"}},
        {F::caption, {"caption"}},
        {F::headline, {"headline"}},
        {F::keywords, {"keyword1", "keyword2"}},
        {F::altText, {"altText"}},
        {F::extendedDescription, {"extendedDescription"}},
        {F::creator, {"creator1", "creator2"}},
        {F::creatorJobTitle, {"creatorJobTitle"}},
        {F::copyright, {"copyright"}},
        {F::creditLine, {"creditLine"}},
        {F::source, {"source"}},
        {F::usageTerms, {"usageTerms"}},
        {F::instructions, {"instructions"}},
        {F::jobId, {"jobId"}},
        {F::descriptionWriter, {"descriptionWriter"}},
        {F::intellectualGenre, {"intellectualGenre"}},
        {F::city, {"city"}},
        {F::provinceState, {"provinceState"}},
        {F::country, {"country"}},
        {F::sublocation, {"sublocation"}},
        {F::personNames, {"person1", "person2"}},
        {F::eventName, {"eventName"}},
        {F::organizationNames, {"organization1"}},
        {F::searchableIPTC, allIPTC},
        {F::searchableEXIF, allEXIF},
        {F::anySearchableField, everything},
    };
    ASSERT_EQ(cases.size(), enumCases<SearchField>().size());
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE(toString(field).toStdString());
        const auto values = searchValues(item, field);
        ASSERT_TRUE(values.isAvailable());
        EXPECT_EQ(values.value(), expected);
    }
}

TEST(TextSearch, SearchValuesWhileDetailsAreMissing)
{
    using F = SearchField;
    FilterTestItem loading;
    loading.payload = fullSearchPayload();
    loading.details = FilterTestItem::Details::incomplete;
    FilterTestItem unread;
    unread.details = FilterTestItem::Details::absent;
    for (const auto& source : {loading, unread}) {
        const SessionCullable item = source.make();
        EXPECT_EQ(searchValues(item, F::filename).value(), std::vector<QString>{"IMG_0001"});
        for (const F field : {F::title, F::keywords, F::searchableIPTC, F::searchableEXIF, F::anySearchableField})
            EXPECT_FALSE(searchValues(item, field).isAvailable()) << toString(field).toStdString();
    }

    // Loaded details without metadata or EXIF give no texts, and an item
    // without a base name gives none for its file name.
    FilterTestItem bare;
    bare.baseName = std::nullopt;
    const SessionCullable item = bare.make();
    for (const F field :
         {F::filename, F::title, F::keywords, F::searchableIPTC, F::searchableEXIF, F::anySearchableField}) {
        const auto values = searchValues(item, field);
        ASSERT_TRUE(values.isAvailable()) << toString(field).toStdString();
        EXPECT_TRUE(values.value().empty()) << toString(field).toStdString();
    }
}

TEST(TextSearch, OutcomesForLoadedAndLoadingItems)
{
    using F = SearchField;
    using M = SearchMatchMode;
    using O = FilterOutcome;

    FilterTestItem loaded;
    loaded.baseName = "beach_0042";
    XMPPayload payload;
    payload.iptcCore.title = searchAltLang("Sunny beach day");
    payload.iptcCore.description = searchAltLang("A car painted red");
    payload.iptcCore.keywords = std::vector<QString>{"Dog", "Cat"};
    payload.iptcCore.countryCode = "DE";
    payload.iptcCore.city = "Kyoto";
    loaded.payload = payload;
    EXIFData exif;
    exif.serialNumber = "SN-12345";
    exif.userComment = "hello from the camera";
    exif.iso = 3200;
    loaded.exif = exif;

    FilterTestItem loading = loaded;
    loading.details = FilterTestItem::Details::incomplete;
    FilterTestItem noMetadata = loaded;
    noMetadata.payload = std::nullopt;
    noMetadata.exif = std::nullopt;
    FilterTestItem noKeywords = loaded;
    noKeywords.payload->iptcCore.keywords = std::nullopt;

    struct Case {
        const char* what;
        const FilterTestItem& item;
        QString query;
        F field;
        M mode;
        O expected;
    };
    const Case cases[] = {
        {"a query of spaces keeps every item", loading, "   ", F::title, M::doesNotContain, O::match},
        {"a query of line breaks keeps every item", loaded, "\n\t ", F::keywords, M::contains, O::match},
        {"the query is trimmed", loaded, "  Beach ", F::title, M::contains, O::match},
        {"the title while details load", loading, "beach", F::title, M::contains, O::unknown},
        {"the title without metadata", noMetadata, "beach", F::title, M::contains, O::noMatch},
        {"doesNotContain without metadata", noMetadata, "beach", F::title, M::doesNotContain, O::match},
        {"the file name never waits", loading, "0042", F::filename, M::endsWith, O::match},
        {"the file name misses", loading, "dune", F::filename, M::contains, O::noMatch},
        {"keywords hold dog", loaded, "dog", F::keywords, M::doesNotContain, O::noMatch},
        {"no keywords hold dog", noKeywords, "dog", F::keywords, M::doesNotContain, O::match},
        {"containsAll on the caption", loaded, "red car", F::caption, M::containsAll, O::match},
        {"matchesAny on the city", loaded, "tokyo, kyoto\nosaka", F::city, M::matchesAny, O::match},
        {"the country name only", loaded, "DE", F::country, M::contains, O::noMatch},
        {"searchableEXIF finds the serial number", loaded, "sn-123", F::searchableEXIF, M::contains, O::match},
        {"searchableEXIF finds the user comment", loaded, "camera", F::searchableEXIF, M::contains, O::match},
        {"searchableEXIF skips numbers", loaded, "3200", F::searchableEXIF, M::contains, O::noMatch},
        {"searchableIPTC finds a keyword", loaded, "cat", F::searchableIPTC, M::containsWords, O::match},
        {"any field: the base name decides at once", loading, "beach", F::anySearchableField, M::contains, O::match},
        {"any field: otherwise it waits for details", loading, "sunny", F::anySearchableField, M::contains, O::unknown},
        {"any field: then it finds metadata", loaded, "sunny", F::anySearchableField, M::contains, O::match},
        {"any field: then it finds EXIF", loaded, "hello", F::anySearchableField, M::startsWith, O::match},
        {"any field: nowhere", loaded, "zebra", F::anySearchableField, M::contains, O::noMatch},
        {"any field: doesNotContain excluded by the base name", loading, "beach", F::anySearchableField,
         M::doesNotContain, O::noMatch},
        {"any field: doesNotContain waits", loading, "zebra", F::anySearchableField, M::doesNotContain, O::unknown},
        {"any field: doesNotContain over metadata", loaded, "sunny", F::anySearchableField, M::doesNotContain,
         O::noMatch},
        {"any field: doesNotContain holds", loaded, "zebra", F::anySearchableField, M::doesNotContain, O::match},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textSearchOutcome(c.item.make(), c.query, c.field, c.mode), c.expected);
    }
}

TEST(TextSearch, AnyFieldWithoutABaseName)
{
    FilterTestItem loading;
    loading.baseName = std::nullopt;
    loading.details = FilterTestItem::Details::absent;
    EXPECT_EQ(textSearchOutcome(loading.make(), "x", SearchField::anySearchableField, SearchMatchMode::contains),
              FilterOutcome::unknown);
    FilterTestItem loaded;
    loaded.baseName = std::nullopt;
    EXPECT_EQ(textSearchOutcome(loaded.make(), "x", SearchField::anySearchableField, SearchMatchMode::doesNotContain),
              FilterOutcome::match);
}
