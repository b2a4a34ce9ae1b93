#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/IPTCVocabularies.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

using namespace kestrum;

namespace {

template <typename E>
struct Term {
    E value;
    const char* rawValue;
    const char* displayName;
};

// Every case in declaration order with its raw value and display text;
// checks the order of allCases(), the raw values both ways and the JSON form.
template <typename E>
void expectTerms(const std::vector<Term<E>>& expected)
{
    const auto cases = allCases<E>();
    ASSERT_EQ(cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].rawValue);
        EXPECT_EQ(cases[i], expected[i].value);
        EXPECT_EQ(rawValue(expected[i].value), QString::fromUtf8(expected[i].rawValue));
        EXPECT_EQ(displayName(expected[i].value), QString::fromUtf8(expected[i].displayName));
        EXPECT_EQ(fromRawValue<E>(QString::fromUtf8(expected[i].rawValue)), expected[i].value);
        EXPECT_EQ(Json(expected[i].value), expected[i].rawValue);
        EXPECT_EQ(Json(expected[i].rawValue).get<E>(), expected[i].value);
        EXPECT_EQ(qHash(expected[i].value, 7u), qHash(QString::fromUtf8(expected[i].rawValue), 7u));
    }
}

const QString plus = QStringLiteral("http://ns.useplus.org/ldf/vocab/");
const QString dst = QStringLiteral("http://cv.iptc.org/newscodes/digitalsourcetype/");

} // namespace

TEST(IPTCVocabularies, ReleaseStatusTerms)
{
    using M = ModelReleaseStatus;
    expectTerms<M>({{M::none, "MR-NON", "None"},
                    {M::notApplicable, "MR-NAP", "Not Applicable"},
                    {M::unlimited, "MR-UMR", "Unlimited"},
                    {M::limited, "MR-LMR", "Limited"}});
    using P = PropertyReleaseStatus;
    expectTerms<P>({{P::none, "PR-NON", "None"},
                    {P::notApplicable, "PR-NAP", "Not Applicable"},
                    {P::unlimited, "PR-UPR", "Unlimited"},
                    {P::limited, "PR-LPR", "Limited"}});
}

TEST(IPTCVocabularies, MinorModelAgeDisclosureTermsRunDownwards)
{
    using A = MinorModelAgeDisclosure;
    expectTerms<A>({{A::unknown, "AG-UNK", "Unknown"},
                    {A::age25OrOver, "AG-A25", "25 or Over"},
                    {A::age24, "AG-A24", "24"},
                    {A::age23, "AG-A23", "23"},
                    {A::age22, "AG-A22", "22"},
                    {A::age21, "AG-A21", "21"},
                    {A::age20, "AG-A20", "20"},
                    {A::age19, "AG-A19", "19"},
                    {A::age18, "AG-A18", "18"},
                    {A::age17, "AG-A17", "17"},
                    {A::age16, "AG-A16", "16"},
                    {A::age15, "AG-A15", "15"},
                    {A::age14OrUnder, "AG-U14", "14 or Under"}});
}

TEST(IPTCVocabularies, DigitalSourceTypeTerms)
{
    using D = DigitalSourceType;
    expectTerms<D>({{D::digitalCapture, "digitalCapture", "Digital Capture"},
                    {D::negativeFilm, "negativeFilm", "Negative Film"},
                    {D::positiveFilm, "positiveFilm", "Positive Film"},
                    {D::print, "print", "Print"},
                    {D::softwareImage, "softwareImage", "Software Image"},
                    {D::minorHumanEdits, "minorHumanEdits", "Minor Human Edits"},
                    {D::compositeCapture, "compositeCapture", "Composite Capture"},
                    {D::algorithmicallyEnhanced, "algorithmicallyEnhanced", "Algorithmically Enhanced"},
                    {D::dataDrivenMedia, "dataDrivenMedia", "Data-Driven Media"},
                    {D::digitalArt, "digitalArt", "Digital Art"},
                    {D::virtualRecording, "virtualRecording", "Virtual Recording"},
                    {D::compositeSynthetic, "compositeSynthetic", "Composite Synthetic"},
                    {D::trainedAlgorithmicMedia, "trainedAlgorithmicMedia", "Trained Algorithmic Media"},
                    {D::algorithmicMedia, "algorithmicMedia", "Pure Algorithmic Media"}});
}

TEST(IPTCVocabularies, DataMiningTermsAreWholeURIs)
{
    using D = DataMiningPermission;
    expectTerms<D>({{D::prohibited, "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED", "Prohibited"},
                    {D::prohibitedExceptSearchEngineIndexing,
                     "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED-EXCEPTSEARCHENGINEINDEXING",
                     "Prohibited (except search indexing)"},
                    {D::prohibitedAiMlTraining, "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED-AIMLTRAINING",
                     "Prohibited (AI/ML training)"},
                    {D::prohibitedGenerativeAiMlTraining,
                     "http://ns.useplus.org/ldf/vocab/DMI-PROHIBITED-GENAIMLTRAINING", "Prohibited (generative AI/ML)"},
                    {D::notProhibited, "http://ns.useplus.org/ldf/vocab/DMI-UNSPECIFIED", "Not Prohibited"}});
    for (const auto term : allCases<D>())
        EXPECT_EQ(uri(term), rawValue(term));
}

TEST(IPTCVocabularies, CopyrightStatusTerms)
{
    using C = CopyrightStatus;
    expectTerms<C>({{C::copyrighted, "True", "Copyrighted"}, {C::publicDomain, "False", "Public Domain"}});
}

TEST(IPTCVocabularies, RawValuesConvertOnlyExactly)
{
    EXPECT_EQ(fromRawValue<ModelReleaseStatus>(u"mr-non"), std::nullopt);
    EXPECT_EQ(fromRawValue<ModelReleaseStatus>(u" MR-NON"), std::nullopt);
    EXPECT_EQ(fromRawValue<ModelReleaseStatus>(u"MR-NON "), std::nullopt);
    EXPECT_EQ(fromRawValue<ModelReleaseStatus>(u"PR-NON"), std::nullopt);
    EXPECT_EQ(fromRawValue<ModelReleaseStatus>(QString(plus + "MR-NON")), std::nullopt);
    EXPECT_EQ(fromRawValue<DataMiningPermission>(u"DMI-UNSPECIFIED"), std::nullopt);
    EXPECT_EQ(fromRawValue<DataMiningPermission>(u"DMI-PROHIBITED"), std::nullopt);
    EXPECT_EQ(fromRawValue<DataMiningPermission>(QString(plus + "DMI-UNSPECIFIED")),
              DataMiningPermission::notProhibited);
    EXPECT_EQ(fromRawValue<CopyrightStatus>(u"False"), CopyrightStatus::publicDomain);
    EXPECT_EQ(fromRawValue<CopyrightStatus>(u"false"), std::nullopt);
    EXPECT_EQ(fromRawValue<CopyrightStatus>(u"TRUE"), std::nullopt);
    EXPECT_EQ(fromRawValue<CopyrightStatus>(u""), std::nullopt);
    EXPECT_EQ(fromRawValue<DigitalSourceType>(u"Print"), std::nullopt);
}

TEST(IPTCVocabularies, URIFormsAreBasePlusRawValue)
{
    EXPECT_EQ(uri(ModelReleaseStatus::none), plus + "MR-NON");
    EXPECT_EQ(uri(PropertyReleaseStatus::limited), plus + "PR-LPR");
    EXPECT_EQ(uri(MinorModelAgeDisclosure::age18), plus + "AG-A18");
    EXPECT_EQ(uri(DigitalSourceType::trainedAlgorithmicMedia), dst + "trainedAlgorithmicMedia");
}

TEST(IPTCVocabularies, FromURIStripsTheBaseWhereverItOccurs)
{
    EXPECT_EQ(fromURI<ModelReleaseStatus>(QString(plus + "MR-NON")), ModelReleaseStatus::none);
    EXPECT_EQ(fromURI<ModelReleaseStatus>(u"MR-NON"), ModelReleaseStatus::none);
    EXPECT_EQ(fromURI<ModelReleaseStatus>(QString("MR-" + plus + "NON" + plus)), ModelReleaseStatus::none);
    EXPECT_EQ(fromURI<PropertyReleaseStatus>(QString(plus + "PR-UPR")), PropertyReleaseStatus::unlimited);
    EXPECT_EQ(fromURI<MinorModelAgeDisclosure>(QString(plus + "AG-U14")), MinorModelAgeDisclosure::age14OrUnder);
    EXPECT_EQ(fromURI<DigitalSourceType>(u"print"), DigitalSourceType::print);
    EXPECT_EQ(fromURI<DigitalSourceType>(QString(dst + "print")), DigitalSourceType::print);

    struct Case {
        const char* name;
        QString text;
    };
    const Case absent[] = {
        {"other base", QStringLiteral("https://ns.useplus.org/ldf/vocab/MR-NON")},
        {"leading space", QString(" " + plus + "MR-NON")},
        {"trailing space", QString(plus + "MR-NON ")},
        {"letter case of code", QString(plus + "mr-non")},
        {"letter case of base", QString(plus.toUpper() + "MR-NON")},
        {"digital source base", QString(dst + "MR-NON")},
    };
    for (const auto& c : absent) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromURI<ModelReleaseStatus>(c.text), std::nullopt);
    }
    EXPECT_EQ(fromURI<DigitalSourceType>(u"Print"), std::nullopt);
    EXPECT_EQ(fromURI<DigitalSourceType>(QString(plus + "print")), std::nullopt);
}

TEST(IPTCVocabularies, DecodingRefusesTextsOutsideTheVocabulary)
{
    struct Case {
        const char* name;
        Json value;
        DecodingError::Kind kind;
    };
    const Case cases[] = {
        {"URI form", Json(dst.toStdString() + "print"), DecodingError::Kind::dataCorrupted},
        {"display text", Json("Print"), DecodingError::Kind::dataCorrupted},
        {"number", Json(3), DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)c.value.get<DigitalSourceType>();
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind, c.kind);
        }
    }
    EXPECT_THROW((void)Json("true").get<CopyrightStatus>(), DecodingError);
    EXPECT_THROW((void)Json(true).get<CopyrightStatus>(), DecodingError);
}

TEST(IPTCVocabularies, EqualAndHashedByTerm)
{
    const QSet<ModelReleaseStatus> set{ModelReleaseStatus::none, ModelReleaseStatus::limited, ModelReleaseStatus::none};
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.contains(ModelReleaseStatus::limited));
    EXPECT_FALSE(set.contains(ModelReleaseStatus::unlimited));
}
