#include "IPTCSamples.h"
#include "IPTCTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::jsonRoundTrip;

namespace {

// What an editor makes: the first eight fields given, the rest absent.
ArtworkOrObject madeByEditor()
{
    return ArtworkOrObject{AltLang::fromText("Still life"),
                           std::vector<QString>{"A", "B"},
                           "Museum",
                           "42",
                           "https://museum.example/42",
                           "(c) Museum",
                           "1650",
                           "mid-17th century"};
}

} // namespace

TEST(ArtworkOrObject, LaterFieldsStartAbsentAndTakePartInEquality)
{
    const ArtworkOrObject fresh = madeByEditor();
    EXPECT_FALSE(fresh.physicalDescription);
    EXPECT_FALSE(fresh.creatorIds);
    EXPECT_FALSE(fresh.stylePeriod);
    EXPECT_EQ(Json(fresh).size(), 8u);

    ArtworkOrObject edited = madeByEditor();
    edited.currentLicensorName = "Licensor";
    EXPECT_NE(edited, fresh);
    EXPECT_EQ(jsonRoundTrip(edited), edited);

    EXPECT_EQ(ArtworkOrObject{}, (ArtworkOrObject{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt}));
}

TEST(ArtworkOrObject, CreatorNamesAndIdentifiersAreIndependentLists)
{
    ArtworkOrObject artwork = madeByEditor();
    artwork.creatorIds = std::vector<QString>{"id-1"};
    EXPECT_EQ(jsonRoundTrip(artwork), artwork);
    EXPECT_EQ(artwork.creator->size(), 2u);

    // dateCreated is a text, never parsed.
    artwork.dateCreated = "sometime in spring";
    EXPECT_EQ(jsonRoundTrip(artwork), artwork);
}
