#include "Kestrum/templates/SessionVariableSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
namespace S = SessionVariableSupport;

TEST(SessionVariableSupport, SessionKeyOfTokenText)
{
    struct Case {
        QString text;
        std::optional<QString> key;
    } cases[] = {
        {"Session.Client", "Client"},
        {" Session.Client ", "Client"},
        {"Session.Client | upper", "Client"},
        {"Session.Client|upper", "Client"},
        {"Session.Client:0:uc", "Client"},
        {"Session.Shoot", "Shoot"},
        {"Session.Kund\u00E9", "Kund\u00E9"},
        {"Session.Kunde\u0301", "Kunde\u0301"}, // a combining accent belongs to its letter
        {"Session.Film2", "Film2"},
        {"Session.", std::nullopt},
        {"Session. Client", std::nullopt},
        {"Session.My-Key", std::nullopt},
        {"session.Client", std::nullopt},
        {"Client", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(S::sessionKey(c.text), c.key);
    }
}

TEST(SessionVariableSupport, KeysUsedByTemplatesAreDescribedAndSorted)
{
    EXPECT_EQ(S::referencedKeys("{Session.Client}_{ Session.Client |upper}_{Session.Shoot:0:2}_{session.X}_{Year}"),
              (QSet<QString>{"Client", "Shoot"}));
    EXPECT_TRUE(S::referencedKeys("no tokens").isEmpty());

    const auto used = S::variablesUsed({"{Session.Client}/{Year}", "{Session.Client}_{Session.Custom1}"});
    EXPECT_EQ(used, (std::vector<SessionVariableDescriptor>{{"Client", "Client Name"}, {"Custom1", "Custom Field 1"}}));

    EXPECT_EQ(
        S::descriptors({"Custom1", "Client", "Shoot", "aardvark"}),
        (std::vector<SessionVariableDescriptor>{
            {"Client", "Client Name"}, {"Custom1", "Custom Field 1"}, {"Shoot", "Shoot"}, {"aardvark", "aardvark"}}));
}

TEST(SessionVariableSupport, BlankValuesAreMissing)
{
    const std::vector<SessionVariableDescriptor> asked{{"Client", "Client Name"}, {"Event", "Event Type"}};
    EXPECT_EQ(S::missingVariables(asked, {{"Client", "   "}, {"Other", ""}}), (QSet<QString>{"Client", "Event"}));
    EXPECT_EQ(S::missingVariables(asked, {{"Client", " Acme "}, {"Event", "Wedding"}}), QSet<QString>{});
    EXPECT_EQ(S::nonBlankValues({{"Client", " Acme "}, {"Event", "\n\t"}, {"Other", ""}}),
              (QHash<QString, QString>{{"Client", " Acme "}}));
}
