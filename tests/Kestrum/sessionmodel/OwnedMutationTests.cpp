#include "Kestrum/sessionmodel/OwnedMutation.h"
#include "tests/Kestrum/sessionmodel/SessionModelTestItems.h"

#include <gtest/gtest.h>

#include <algorithm>

using kestrum::MediaEndpointMutationID;
using kestrum::MediaEndpointOperationFailure;
using kestrum::MediaEndpointOperationFailureReason;
using kestrum::OwnedMutation;
using kestrum::OwnedMutationEffect;
using kestrum::OwnedMutationsByID;
using namespace vantrel::test::sessionmodel;

namespace {

struct OwnedMutationBook {
    OwnedMutationsByID ownedMutations;
    std::vector<MediaEndpointMutationID> ownedMutationOrder;

    MediaEndpointMutationID add(const char* item, OwnedMutationEffect effect = OwnedMutationEffect::xmp)
    {
        const auto id = MediaEndpointMutationID::create();
        kestrum::registerOwnedMutations(ownedMutations, ownedMutationOrder,
                                        {{id, OwnedMutation{itemRef(QString::fromUtf8(item)), effect, false}}});
        return id;
    }
    bool holds(const MediaEndpointMutationID& id) const
    {
        return ownedMutations.contains(id) &&
               std::count(ownedMutationOrder.begin(), ownedMutationOrder.end(), id) == 1;
    }
    bool succeeded(const MediaEndpointMutationID& id) const { return ownedMutations.at(id).isSucceeded; }
    bool forgotten(const MediaEndpointMutationID& id) const
    {
        return !ownedMutations.contains(id) &&
               std::find(ownedMutationOrder.begin(), ownedMutationOrder.end(), id) == ownedMutationOrder.end();
    }
    OwnedMutationsByID registrationOf(std::initializer_list<MediaEndpointMutationID> ids) const
    {
        OwnedMutationsByID result;
        for (const auto& id : ids)
            result.emplace(id, OwnedMutation{ownedMutations.at(id).ref, ownedMutations.at(id).effect, false});
        return result;
    }
};

MediaEndpointOperationFailure failureOf(const char* item)
{
    return {itemRef(QString::fromUtf8(item)), MediaEndpointOperationFailureReason::unknown("write failed")};
}

} // namespace

TEST(OwnedMutations, SettlingKeepsSucceededItemsAndForgetsTheRest)
{
    OwnedMutationBook book;
    const auto ok = book.add("ok", OwnedMutationEffect::exif);
    const auto failed = book.add("failed");
    const auto both = book.add("both");
    const auto missing = book.add("missing");
    const auto bystander = book.add("bystander");
    const auto registrations = book.registrationOf({ok, failed, both, missing});

    kestrum::settleOwnedMutations(book.ownedMutations, book.ownedMutationOrder, registrations,
                                  {itemRef("ok"), itemRef("both"), itemRef("other")},
                                  {failureOf("failed"), failureOf("both")});

    ASSERT_TRUE(book.holds(ok));
    EXPECT_TRUE(book.succeeded(ok));
    EXPECT_EQ(book.ownedMutations.at(ok).effect, OwnedMutationEffect::exif);
    EXPECT_EQ(book.ownedMutations.at(ok).ref, itemRef("ok"));
    EXPECT_TRUE(book.forgotten(failed));
    EXPECT_TRUE(book.forgotten(both)) << "a ref both succeeded and failed is forgotten";
    EXPECT_TRUE(book.forgotten(missing));
    ASSERT_TRUE(book.holds(bystander)) << "registrations of other runs stay";
    EXPECT_FALSE(book.succeeded(bystander));
    EXPECT_EQ(book.ownedMutationOrder, (std::vector{ok, bystander}));
}

TEST(OwnedMutations, SettlingNeverBringsBackAnIdentifierTheSessionDropped)
{
    OwnedMutationBook book;
    const auto id = book.add("a");
    const auto registrations = book.registrationOf({id});
    kestrum::forgetOwnedMutation(book.ownedMutations, book.ownedMutationOrder, id);
    kestrum::settleOwnedMutations(book.ownedMutations, book.ownedMutationOrder, registrations, {itemRef("a")}, {});
    EXPECT_TRUE(book.forgotten(id));
}

TEST(OwnedMutations, SettlingWithoutSuccessesForgetsTheWholeRun)
{
    OwnedMutationBook book;
    const auto a = book.add("a");
    const auto b = book.add("b");
    kestrum::settleOwnedMutations(book.ownedMutations, book.ownedMutationOrder, book.registrationOf({a, b}), {}, {});
    EXPECT_TRUE(book.forgotten(a));
    EXPECT_TRUE(book.forgotten(b));
    EXPECT_TRUE(book.ownedMutations.empty());
    EXPECT_TRUE(book.ownedMutationOrder.empty());
}

TEST(OwnedMutations, RegistrationKeepsTheNewest1024)
{
    OwnedMutationBook book;
    std::vector<MediaEndpointMutationID> ids;
    for (int index = 0; index < 1024; ++index)
        ids.push_back(book.add("item"));
    EXPECT_EQ(book.ownedMutations.size(), 1024u);

    // Registering the first again makes it the newest; the 1025th then
    // drops the second, now the oldest.
    kestrum::registerOwnedMutations(book.ownedMutations, book.ownedMutationOrder, book.registrationOf({ids[0]}));
    EXPECT_EQ(book.ownedMutationOrder.size(), 1024u);
    EXPECT_EQ(book.ownedMutationOrder.back(), ids[0]);
    const auto newest = book.add("newest");
    EXPECT_EQ(book.ownedMutationOrder.size(), 1024u);
    EXPECT_EQ(book.ownedMutations.size(), 1024u);
    EXPECT_TRUE(book.forgotten(ids[1]));
    EXPECT_TRUE(book.holds(ids[0]));
    EXPECT_TRUE(book.holds(newest));
    EXPECT_EQ(book.ownedMutationOrder.front(), ids[2]);

    // Many in one call: only the newest 1024 of all stay, each record with
    // its identifier.
    OwnedMutationsByID batch;
    for (int index = 0; index < 1030; ++index)
        batch.emplace(MediaEndpointMutationID::create(), OwnedMutation{itemRef("batch"), OwnedMutationEffect::structural});
    OwnedMutationBook empty;
    kestrum::registerOwnedMutations(empty.ownedMutations, empty.ownedMutationOrder, batch);
    EXPECT_EQ(empty.ownedMutations.size(), 1024u);
    EXPECT_EQ(empty.ownedMutationOrder.size(), 1024u);
    for (const auto& id : empty.ownedMutationOrder)
        EXPECT_TRUE(empty.ownedMutations.contains(id));
}

TEST(OwnedMutations, ForgettingKeepsTheOrderOfTheOthers)
{
    OwnedMutationBook book;
    const auto a = book.add("a");
    const auto b = book.add("b");
    const auto c = book.add("c");
    kestrum::forgetOwnedMutation(book.ownedMutations, book.ownedMutationOrder, b);
    EXPECT_EQ(book.ownedMutationOrder, (std::vector{a, c}));
    kestrum::forgetOwnedMutation(book.ownedMutations, book.ownedMutationOrder, b); // again: nothing happens
    EXPECT_EQ(book.ownedMutationOrder, (std::vector{a, c}));
    EXPECT_EQ(book.ownedMutations.size(), 2u);
}
