#include "IPTCSamples.h"
#include "IPTCTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::jsonRoundTrip;
using vantrel::test::samples::cvTerm;

TEST(PersonDetails, ListsCompareElementByElementInOrder)
{
    const PersonDetails ab{.characteristics = std::vector<CVTerm>{cvTerm("a"), cvTerm("b")}};
    const PersonDetails ba{.characteristics = std::vector<CVTerm>{cvTerm("b"), cvTerm("a")}};
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, (PersonDetails{.characteristics = std::vector<CVTerm>{cvTerm("a"), cvTerm("b")}}));

    EXPECT_NE((PersonDetails{.identifiers = std::vector<QString>{"1", "2"}}),
              (PersonDetails{.identifiers = std::vector<QString>{"2", "1"}}));
    EXPECT_NE(PersonDetails{.characteristics = std::vector<CVTerm>{}}, PersonDetails{});
    EXPECT_EQ(jsonRoundTrip(PersonDetails{.characteristics = std::vector<CVTerm>{}}),
              PersonDetails{.characteristics = std::vector<CVTerm>{}});
}

TEST(PersonDetails, NestedTermsAndNamesCompareCanonically)
{
    CVTerm composed = cvTerm();
    composed.cvTermName = AltLang{std::nullopt, QHash<QString, QString>{{"fr", QStringLiteral("caf\u00e9")}}};
    CVTerm decomposed = cvTerm();
    decomposed.cvTermName = AltLang{std::nullopt, QHash<QString, QString>{{"fr", QStringLiteral("cafe\u0301")}}};
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(PersonDetails{.characteristics = std::vector<CVTerm>{composed}},
              PersonDetails{.characteristics = std::vector<CVTerm>{decomposed}});

    EXPECT_EQ(EntityWithRole{.roles = std::vector<QString>{QStringLiteral("\u00e9diteur")}},
              EntityWithRole{.roles = std::vector<QString>{QStringLiteral("e\u0301diteur")}});
    EXPECT_NE(EntityWithRole{.name = AltLang::fromText("Ola")}, EntityWithRole{.name = AltLang::fromText("ola")});
}
