#include "Kestrum/metadata/IPTCTextOperation.h"

#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCExtension.h"
#include "Kestrum/metadata/XMPWorkflow.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrum;

namespace {

// A metadata record shaped like the item payload: the operation reads and
// changes only `iptcCore`.
struct Record {
    IPTCCore iptcCore;
    IPTCExtension iptcExtension;
    XMPWorkflow workflow;
    friend bool operator==(const Record&, const Record&) = default;
};

using Ranges = std::vector<IPTCTextRange>;

IPTCTextOperation replace(const QString& find, const QString& replacement, bool matchCase = false,
                          bool wholeWords = false)
{
    return IPTCTextOperation::replace({find, replacement, matchCase, wholeWords});
}

QSet<IPTCTextField> allFields()
{
    const auto fields = allIPTCTextFields();
    return QSet<IPTCTextField>(fields.begin(), fields.end());
}

AltLang alternative(std::optional<QString> defaultText, std::optional<QHash<QString, QString>> variants)
{
    return AltLang{std::move(defaultText), std::move(variants)};
}

// Every searchable text, and every unsearched one, mentions "Oslo".
Record recordMentioningOslo()
{
    Record record;
    IPTCCore& core = record.iptcCore;
    core.description = alternative("Oslo harbour", QHash<QString, QString>{{"fr", "Port d'Oslo"}, {"de", "Oslo Hafen"}});
    core.title = AltLang::fromText("Oslo");
    core.headline = "Oslo at dawn";
    core.altTextAccessibility = AltLang::fromText("A view of Oslo");
    core.extendedDescriptionAccessibility = AltLang::fromText("Oslo fjord");
    core.copyrightNotice = AltLang::fromText("(c) Oslo Photo");
    core.usageTerms = AltLang::fromText("Oslo only");
    core.creatorJobTitle = "Oslo correspondent";
    core.creditLine = "Oslo Photo";
    core.source = "Oslo archive";
    core.instructions = "Embargo in Oslo";
    core.descriptionWriter = "Oslo desk";
    core.city = "Oslo";
    core.provinceState = "Oslo county";
    core.country = "Norway (Oslo)";
    core.sublocation = "Oslo harbour";
    core.creatorContactInfo = ContactInfo{"Oslo street 1", "Oslo", "Oslo land", "oslo@example.com", "Oslo 22",
                                          "Oslo 0150", "Oslo region", "https://oslo.example.com"};
    // Never searched:
    core.keywords = std::vector<QString>{"Oslo", "harbour"};
    core.creatorNames = std::vector<QString>{"Oslo Photographer"};
    core.jobId = "Oslo-1";
    core.countryCode = "Oslo";
    core.category = "Oslo";
    core.intellectualGenre = "Oslo";
    record.iptcExtension.aiPromptInformation = "Oslo";
    record.iptcExtension.eventName = AltLang::fromText("Oslo marathon");
    record.workflow.creatorTool = "Oslo";
    return record;
}

} // namespace

// --- Fields ----------------------------------------------------------------------

TEST(IPTCTextOperationTests, FieldsAreKeyedByTheirCaseNamesInVisitingOrder)
{
    const QStringList keys = {"caption", "title", "headline", "altText", "extendedDescription", "copyright",
                              "usageTerms", "creatorJobTitle", "creditLine", "source", "instructions",
                              "descriptionWriter", "city", "provinceState", "country", "sublocation",
                              "contactEmail", "contactPhone", "contactWebsite", "contactAddress", "contactCity",
                              "contactState", "contactPostalCode", "contactCountry"};
    const auto fields = allIPTCTextFields();
    ASSERT_EQ(fields.size(), size_t(keys.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(keys[qsizetype(i)].toStdString());
        EXPECT_EQ(toString(fields[i]), keys[qsizetype(i)]);
        EXPECT_EQ(iptcTextFieldFromKey(keys[qsizetype(i)]), fields[i]);
    }
    for (const char* unknown : {"Caption", "keywords", "description", "", "contactemail"})
        EXPECT_FALSE(iptcTextFieldFromKey(QString(unknown))) << unknown;
    EXPECT_EQ(allFields().size(), 24);
}

// --- The per-text step -----------------------------------------------------------------

TEST(IPTCTextOperationTests, ReplaceTextFollowsTheMatchingRules)
{
    struct Case {
        const char* name;
        QString text;
        IPTCTextReplacement request;
        std::optional<QString> after; // nothing: no change
        Ranges beforeRanges{};
        Ranges afterRanges{};
    };
    const Case cases[] = {
        {"an existing replacement is skipped", "Paris, PARIS and paris", {"paris", "Paris", false, false},
         "Paris, Paris and Paris", {{7, 12}, {17, 22}}, {{7, 12}, {17, 22}}},
        {"match case", "Cat cat CAT", {"cat", "dog", true, false}, "Cat dog CAT", {{4, 7}}, {{4, 7}}},
        {"ignore case", "Cat cat CAT", {"cat", "dog", false, false}, "dog dog dog",
         {{0, 3}, {4, 7}, {8, 11}}, {{0, 3}, {4, 7}, {8, 11}}},
        {"whole words go on after a rejected match", "bobcat cat", {"cat", "dog", false, true}, "bobcat dog",
         {{7, 10}}, {{7, 10}}},
        {"whole words: nothing qualifies", "cats bobcat cat_fish cat2", {"cat", "dog", false, true}, std::nullopt},
        {"no overlap (odd)", "aaa", {"aa", "b", false, false}, "ba", {{0, 2}}, {{0, 1}}},
        {"no overlap (even)", "aaaa", {"aa", "b", false, false}, "bb", {{0, 2}, {2, 4}}, {{0, 1}, {1, 2}}},
        {"deletion leaves empty spans", "a-b-c", {"-", "", false, false}, "abc", {{1, 2}, {3, 4}},
         {{1, 1}, {2, 2}}},
        {"longer replacement shifts later spans", "x y x", {"x", "xyz", true, false}, "xyz y xyz",
         {{0, 1}, {4, 5}}, {{0, 3}, {6, 9}}},
        {"spaces and line breaks are matched as given", "one  two\nthree", {"  two\n", " 2 ", false, false},
         "one 2 three", {{3, 9}}, {{3, 6}}},
        {"empty find", "text", {"", "x", false, false}, std::nullopt},
        {"empty text", "", {"a", "x", false, false}, std::nullopt},
        {"no occurrence", "harbour", {"port", "x", false, false}, std::nullopt},
        {"every match equals the replacement", "Oslo Oslo", {"oslo", "Oslo", false, false}, std::nullopt},
        {"canonically equal match is left alone", "caf\u00e9", {"caf\u00e9", "cafe\u0301", true, false},
         std::nullopt},
        {"precomposed text, decomposed find", "Caf\u00e9 bar", {"cafe\u0301", "Bistro", false, false},
         "Bistro bar", {{0, 4}}, {{0, 6}}},
        {"decomposed text, precomposed find", "cafe\u0301 bar", {"caf\u00e9", "Bistro", true, false},
         "Bistro bar", {{0, 5}}, {{0, 6}}},
        {"accents are significant", "cafe", {"caf\u00e9", "x", false, false}, std::nullopt},
        {"no match inside an accented letter", "caf\u00e9", {"cafe", "x", false, false}, std::nullopt},
        {"no match inside a decomposed letter", "cafe\u0301", {"cafe", "x", false, false}, std::nullopt},
        {"width is significant", "\uff21\uff22", {"AB", "x", false, false}, std::nullopt},
        {"full case folding", "Stra\u00dfe", {"STRASSE", "Road", false, false}, "Road", {{0, 6}}, {{0, 4}}},
        {"case folding respects match case", "Stra\u00dfe", {"STRASSE", "Road", true, false}, std::nullopt},
        {"UTF-16 positions around emoji", "\U0001F600 cat \U0001F600", {"cat", "\U0001F431", false, false},
         "\U0001F600 \U0001F431 \U0001F600", {{3, 6}}, {{3, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IPTCTextOperation operation = IPTCTextOperation::replace(c.request);
        const std::optional<IPTCTextChange> change = operation.replaceText(c.text, IPTCTextField::headline,
                                                                          std::nullopt);
        ASSERT_EQ(change.has_value(), c.after.has_value());
        if (!change)
            continue;
        EXPECT_EQ(change->field, IPTCTextField::headline);
        EXPECT_EQ(change->language, std::nullopt);
        EXPECT_EQ(change->before, c.text);
        EXPECT_EQ(change->after, *c.after);
        EXPECT_EQ(change->beforeRanges, c.beforeRanges);
        EXPECT_EQ(change->afterRanges, c.afterRanges);
        for (size_t i = 0; i < change->afterRanges.size(); ++i) {
            const IPTCTextRange span = change->afterRanges[i];
            EXPECT_EQ(change->after.sliced(span.start, span.end - span.start), c.request.replacement);
        }
    }
}

TEST(IPTCTextOperationTests, CaseInsensitiveMatchingIgnoresTheUsersLocale)
{
    const QLocale previous;
    const IPTCTextOperation operation = replace("title", "name");
    for (const char* locale : {"tr_TR", "az_AZ", "lt_LT", "en_US", "C"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString(locale)));
        const auto change = operation.replaceText("TITLE and Title", IPTCTextField::title, std::nullopt);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->after, QString("name and name"));
    }
    QLocale::setDefault(previous);
}

TEST(IPTCTextOperationTests, WholeWordTestLooksAtTheNeighbouringCodePoints)
{
    struct Case {
        QString text;
        IPTCTextRange range;
        bool expected;
    };
    const Case cases[] = {
        {"cat-fish", {0, 3}, true},
        {"the cat.", {4, 7}, true},
        {"cat", {0, 3}, true},
        {"(cat)", {1, 4}, true},
        {"cats", {0, 3}, false},
        {"bobcat", {3, 6}, false},
        {"cat_fish", {0, 3}, false},        // connector punctuation
        {"cat2", {0, 3}, false},            // decimal number
        {"cat\u00b2", {0, 3}, false},       // other number
        {"\u02b0cat", {1, 4}, false},       // modifier letter
        {"cat\u0301", {0, 3}, false},       // nonspacing mark
        {"cat\u200d", {0, 3}, false},       // zero-width joiner
        {"\u200ccat", {1, 4}, false},       // zero-width non-joiner
        {"\U0001D400cat", {2, 5}, false},   // a letter outside the BMP before
        {"cat\U0001F600", {0, 3}, true},    // an emoji is no word character
        {"\u65e5cat", {1, 4}, false},       // other letter
        {"cat\u00a0x", {0, 3}, true},       // a no-break space separates
        {"cat", {2, 5}, false},             // a range outside the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IPTCTextOperation::isWholeWordMatch(c.text, c.range), c.expected);
    }
}

// --- Whole records --------------------------------------------------------------------

TEST(IPTCTextOperationTests, ApplyVisitsEveryChosenTextInOrderAndNothingElse)
{
    const Record input = recordMentioningOslo();
    const auto result = replace("Oslo", "Bergen").apply(input, allFields());

    struct Expected {
        IPTCTextField field;
        std::optional<QString> language;
        QString after;
    };
    const std::vector<Expected> expected = {
        {IPTCTextField::caption, "x-default", "Bergen harbour"},
        {IPTCTextField::caption, "de", "Bergen Hafen"},
        {IPTCTextField::caption, "fr", "Port d'Bergen"},
        {IPTCTextField::title, "x-default", "Bergen"},
        {IPTCTextField::headline, std::nullopt, "Bergen at dawn"},
        {IPTCTextField::altText, "x-default", "A view of Bergen"},
        {IPTCTextField::extendedDescription, "x-default", "Bergen fjord"},
        {IPTCTextField::copyright, "x-default", "(c) Bergen Photo"},
        {IPTCTextField::usageTerms, "x-default", "Bergen only"},
        {IPTCTextField::creatorJobTitle, std::nullopt, "Bergen correspondent"},
        {IPTCTextField::creditLine, std::nullopt, "Bergen Photo"},
        {IPTCTextField::source, std::nullopt, "Bergen archive"},
        {IPTCTextField::instructions, std::nullopt, "Embargo in Bergen"},
        {IPTCTextField::descriptionWriter, std::nullopt, "Bergen desk"},
        {IPTCTextField::city, std::nullopt, "Bergen"},
        {IPTCTextField::provinceState, std::nullopt, "Bergen county"},
        {IPTCTextField::country, std::nullopt, "Norway (Bergen)"},
        {IPTCTextField::sublocation, std::nullopt, "Bergen harbour"},
        {IPTCTextField::contactEmail, std::nullopt, "Bergen@example.com"},
        {IPTCTextField::contactPhone, std::nullopt, "Bergen 22"},
        {IPTCTextField::contactWebsite, std::nullopt, "https://Bergen.example.com"},
        {IPTCTextField::contactAddress, std::nullopt, "Bergen street 1"},
        {IPTCTextField::contactCity, std::nullopt, "Bergen"},
        {IPTCTextField::contactState, std::nullopt, "Bergen region"},
        {IPTCTextField::contactPostalCode, std::nullopt, "Bergen 0150"},
        {IPTCTextField::contactCountry, std::nullopt, "Bergen land"},
    };
    ASSERT_EQ(result.changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(toString(expected[i].field).toStdString());
        EXPECT_EQ(result.changes[i].field, expected[i].field);
        EXPECT_EQ(result.changes[i].language, expected[i].language);
        EXPECT_EQ(result.changes[i].after, expected[i].after);
    }
    EXPECT_EQ(result.matchCount(), 26);

    Record expectedRecord = input;
    IPTCCore& core = expectedRecord.iptcCore;
    core.description = alternative("Bergen harbour",
                                   QHash<QString, QString>{{"fr", "Port d'Bergen"}, {"de", "Bergen Hafen"}});
    core.title = AltLang::fromText("Bergen");
    core.headline = "Bergen at dawn";
    core.altTextAccessibility = AltLang::fromText("A view of Bergen");
    core.extendedDescriptionAccessibility = AltLang::fromText("Bergen fjord");
    core.copyrightNotice = AltLang::fromText("(c) Bergen Photo");
    core.usageTerms = AltLang::fromText("Bergen only");
    core.creatorJobTitle = "Bergen correspondent";
    core.creditLine = "Bergen Photo";
    core.source = "Bergen archive";
    core.instructions = "Embargo in Bergen";
    core.descriptionWriter = "Bergen desk";
    core.city = "Bergen";
    core.provinceState = "Bergen county";
    core.country = "Norway (Bergen)";
    core.sublocation = "Bergen harbour";
    core.creatorContactInfo = ContactInfo{"Bergen street 1", "Bergen", "Bergen land", "Bergen@example.com",
                                          "Bergen 22", "Bergen 0150", "Bergen region", "https://Bergen.example.com"};
    // Keywords, creators, the other Core texts, the Extension block and the
    // workflow fields still say "Oslo".
    EXPECT_EQ(result.payload, expectedRecord);
}

TEST(IPTCTextOperationTests, OnlyTheChosenFieldsAreSearched)
{
    const Record input = recordMentioningOslo();
    const auto result =
        replace("oslo", "Bergen").apply(input, {IPTCTextField::headline, IPTCTextField::contactCity});
    ASSERT_EQ(result.changes.size(), 2u);
    EXPECT_EQ(result.changes[0].field, IPTCTextField::headline);
    EXPECT_EQ(result.changes[1].field, IPTCTextField::contactCity);
    Record expected = input;
    expected.iptcCore.headline = "Bergen at dawn";
    expected.iptcCore.creatorContactInfo->city = "Bergen";
    EXPECT_EQ(result.payload, expected);
}

TEST(IPTCTextOperationTests, NothingToDoLeavesTheRecordAsItWas)
{
    const Record oslo = recordMentioningOslo();
    Record sparse;
    sparse.iptcCore.keywords = std::vector<QString>{"Oslo"};
    sparse.iptcCore.headline = "";
    sparse.iptcCore.creatorContactInfo = ContactInfo{};
    struct Case {
        const char* name;
        Record record;
        IPTCTextOperation operation;
        QSet<IPTCTextField> fields;
    };
    const Case cases[] = {
        {"empty find", oslo, replace("", "Bergen"), allFields()},
        {"empty field set", oslo, replace("Oslo", "Bergen"), {}},
        {"no chosen text present", sparse, replace("Oslo", "Bergen"), allFields()},
        {"no occurrence", oslo, replace("Tromsø", "Bergen"), allFields()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.operation.apply(c.record, c.fields);
        EXPECT_EQ(result.payload, c.record);
        EXPECT_TRUE(result.changes.empty());
        EXPECT_EQ(result.matchCount(), 0);
        EXPECT_EQ(result, (IPTCTextReplacementResult<Record>{c.record, {}}));
    }
}

TEST(IPTCTextOperationTests, LanguageAlternativesKeepTheirShape)
{
    Record input;
    // Tags in ascending order of code points: upper case before lower case,
    // and a prefix before its extensions.
    input.iptcCore.title = alternative(std::nullopt, QHash<QString, QString>{{"en-GB", "grey sea"},
                                                                             {"en", "grey sky"},
                                                                             {"Zh", "grey"},
                                                                             {"de", "grau"},
                                                                             {"fr", "gris"}});
    input.iptcCore.description = alternative("grey", std::nullopt);
    input.iptcCore.usageTerms = alternative(std::nullopt, QHash<QString, QString>{});

    const auto result = replace("grey", "gray").apply(input, allFields());

    std::vector<std::pair<IPTCTextField, QString>> visited;
    for (const IPTCTextChange& change : result.changes)
        visited.emplace_back(change.field, change.language.value_or("<none>"));
    const std::vector<std::pair<IPTCTextField, QString>> expected = {
        {IPTCTextField::caption, "x-default"},
        {IPTCTextField::title, "Zh"},
        {IPTCTextField::title, "en"},
        {IPTCTextField::title, "en-GB"},
    };
    EXPECT_EQ(visited, expected);

    Record expectedRecord = input;
    expectedRecord.iptcCore.title = alternative(std::nullopt, QHash<QString, QString>{{"en-GB", "gray sea"},
                                                                                      {"en", "gray sky"},
                                                                                      {"Zh", "gray"},
                                                                                      {"de", "grau"},
                                                                                      {"fr", "gris"}});
    expectedRecord.iptcCore.description = alternative("gray", std::nullopt);
    EXPECT_EQ(result.payload, expectedRecord);
    EXPECT_FALSE(result.payload.iptcCore.title->defaultValue);
    EXPECT_FALSE(result.payload.iptcCore.description->languageVariants);
    EXPECT_TRUE(result.payload.iptcCore.usageTerms->languageVariants->isEmpty());
}

TEST(IPTCTextOperationTests, ContactFieldsChangeOnlyTheChosenText)
{
    Record input;
    input.iptcCore.creatorContactInfo = ContactInfo{};
    input.iptcCore.creatorContactInfo->city = "Old Town";
    input.iptcCore.creatorContactInfo->address = "Old Road";
    const auto result = replace("Old", "New").apply(input, {IPTCTextField::contactCity, IPTCTextField::contactEmail});
    ASSERT_EQ(result.changes.size(), 1u);
    const ContactInfo& contact = *result.payload.iptcCore.creatorContactInfo;
    EXPECT_EQ(contact.city, QString("New Town"));
    EXPECT_EQ(contact.address, QString("Old Road"));
    EXPECT_FALSE(contact.emailWork);
    EXPECT_FALSE(contact.country);

    Record withoutContact;
    withoutContact.iptcCore.city = "Old Town";
    const auto untouched = replace("Old", "New").apply(withoutContact, {IPTCTextField::contactCity});
    EXPECT_FALSE(untouched.payload.iptcCore.creatorContactInfo);
    EXPECT_TRUE(untouched.changes.empty());
}

TEST(IPTCTextOperationTests, ResultsAndOperationsCompareByValue)
{
    EXPECT_EQ(replace("a", "b", true, false), replace("a", "b", true, false));
    EXPECT_NE(replace("a", "b", true, false), replace("a", "b", true, true));
    EXPECT_NE(replace("a", "b"), replace("a", "c"));

    Record input;
    input.iptcCore.headline = "Paris, PARIS and paris";
    const auto first = replace("paris", "Paris").apply(input, {IPTCTextField::headline});
    const auto second = replace("paris", "Paris").apply(input, {IPTCTextField::headline});
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.matchCount(), 2);

    // Texts in a change compare by canonical equivalence.
    IPTCTextChange decomposed = first.changes.front();
    decomposed.before = "Pa\u0301ris";
    IPTCTextChange precomposed = first.changes.front();
    precomposed.before = "P\u00e1ris";
    EXPECT_EQ(decomposed, precomposed);
    precomposed.afterRanges.push_back({0, 1});
    EXPECT_NE(decomposed, precomposed);
}
