#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/SharedVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using kestrum::Cullable;
using kestrum::MediaAsset;
using kestrum::MediaAssetKind;
using kestrum::MediaAssetRef;
using kestrum::MediaEndpointID;
using kestrum::SharedVector;

namespace {

using Texts = std::vector<std::string>;

const std::vector<std::string>& passThrough(const std::vector<std::string>& values)
{
    return values;
}

} // namespace

TEST(SharedVector, ReadsLikeAVector)
{
    const SharedVector<std::string> texts{"a", "b", "c"};
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_FALSE(texts.empty());
    EXPECT_EQ(texts[1], "b");
    EXPECT_EQ(texts.at(2), "c");
    EXPECT_THROW((void)texts.at(3), std::out_of_range);
    EXPECT_EQ(texts.front(), "a");
    EXPECT_EQ(texts.back(), "c");
    EXPECT_EQ(Texts(texts.begin(), texts.end()), (Texts{"a", "b", "c"}));
    EXPECT_EQ(Texts(texts.rbegin(), texts.rend()), (Texts{"c", "b", "a"}));
    EXPECT_EQ(std::count(texts.cbegin(), texts.cend(), "b"), 1);

    // The conversion hands out the held vector itself, not a copy.
    EXPECT_EQ(&passThrough(texts), &texts.values());
    EXPECT_EQ(passThrough(texts).data(), texts.data());

    EXPECT_EQ(texts, (SharedVector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(texts, (Texts{"a", "b", "c"}));
    EXPECT_NE(texts, (SharedVector<std::string>{"a", "b"}));
    EXPECT_NE(texts, (SharedVector<std::string>{"a", "b", "d"}));
    EXPECT_NE(texts, SharedVector<std::string>());
}

TEST(SharedVector, EmptyHoldersAllocateNothing)
{
    const SharedVector<std::string> made;
    const SharedVector<std::string> fromEmpty = Texts{};
    SharedVector<std::string> cleared{"a"};
    cleared.clear();
    SharedVector<std::string> erased{"a"};
    erased.erase(erased.begin());

    for (const SharedVector<std::string>* empty :
         std::vector<const SharedVector<std::string>*>{&made, &fromEmpty, &cleared}) {
        EXPECT_TRUE(empty->empty());
        EXPECT_EQ(empty->size(), 0u);
        EXPECT_EQ(empty->data(), nullptr);
        EXPECT_EQ(empty->begin(), empty->end());
        EXPECT_TRUE(empty->values().empty());
        EXPECT_EQ(*empty, made);
    }
    EXPECT_EQ(erased, made); // keeps its box, still equal to one without
}

TEST(SharedVector, CopiesShareUntilOneIsWritten)
{
    // Each write on a copy: the copy gets the expected contents, the
    // original keeps its own, and the two no longer share storage. Writes
    // through iterators take them from the shared copy, before it detaches.
    struct Case {
        const char* name;
        std::function<void(SharedVector<std::string>&)> write;
        Texts expected;
    };
    const std::vector<Case> cases = {
        {"push_back", [](auto& v) { v.push_back("d"); }, {"a", "b", "c", "d"}},
        {"emplace_back", [](auto& v) { EXPECT_EQ(v.emplace_back(2, 'x'), "xx"); }, {"a", "b", "c", "xx"}},
        {"pop_back", [](auto& v) { v.pop_back(); }, {"a", "b"}},
        {"insert", [](auto& v) { EXPECT_EQ(*v.insert(v.begin() + 1, "z"), "z"); }, {"a", "z", "b", "c"}},
        {"insert range",
         [](auto& v) {
             const Texts more{"y", "z"};
             v.insert(v.end(), more.begin(), more.end());
         },
         {"a", "b", "c", "y", "z"}},
        {"insert own element", [](auto& v) { v.insert(v.begin(), v.back()); }, {"c", "a", "b", "c"}},
        {"erase", [](auto& v) { EXPECT_EQ(*v.erase(v.begin()), "b"); }, {"b", "c"}},
        {"erase range",
         [](auto& v) {
             const auto next = v.erase(v.begin() + 1, v.end());
             EXPECT_EQ(next, v.end());
         },
         {"a"}},
        {"resize", [](auto& v) { v.resize(4, "q"); }, {"a", "b", "c", "q"}},
        {"reserve", [](auto& v) { v.reserve(100); }, {"a", "b", "c"}},
        {"clear", [](auto& v) { v.clear(); }, {}},
        {"assign vector", [](auto& v) { v = Texts{"n"}; }, {"n"}},
        {"assign list",
         [](auto& v) {
             v = {"m", "n"};
         },
         {"m", "n"}},
        {"edit in place", [](auto& v) { v.mutableValues()[0] = "A"; }, {"A", "b", "c"}},
        {"sort in place", [](auto& v) { std::ranges::sort(v.mutableValues(), std::greater<>()); }, {"c", "b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedVector<std::string> original{"a", "b", "c"};
        SharedVector<std::string> copy = original;
        EXPECT_EQ(copy.data(), original.data());
        EXPECT_EQ(copy, original);

        c.write(copy);
        EXPECT_EQ(copy.values(), c.expected);
        EXPECT_EQ(original.values(), (Texts{"a", "b", "c"}));
        if (!copy.empty()) {
            EXPECT_NE(copy.data(), original.data());
        }
    }
}

TEST(SharedVector, AnUnsharedHolderIsWrittenInPlace)
{
    SharedVector<std::string> texts{"a", "b"};
    texts.reserve(8);
    const std::string* storage = texts.data();
    texts.push_back("c");
    texts.mutableValues()[0] = "A";
    EXPECT_EQ(texts.data(), storage);
    EXPECT_EQ(texts.values(), (Texts{"A", "b", "c"}));

    // Once its only other holder is gone, a copy is alone again.
    SharedVector<std::string> copy = texts;
    texts = {};
    const std::string* shared = copy.data();
    copy.push_back("d");
    EXPECT_EQ(copy.data(), shared);
}

TEST(SharedVector, CopiesOfAnItemShareItsFiles)
{
    const MediaEndpointID endpoint{QStringLiteral("e")};
    Cullable item;
    item.ref = {endpoint, QStringLiteral("file:///p/a")};
    item.assets.emplace_back(MediaAssetRef{endpoint, QStringLiteral("file:///p/a.jpg")}, MediaAssetKind::processed);
    item.assets.emplace_back(MediaAssetRef{endpoint, QStringLiteral("file:///p/a.cr3")}, MediaAssetKind::raw);

    Cullable locked = item;
    EXPECT_EQ(locked.assets.data(), item.assets.data());
    locked.assets.mutableValues()[1].isUserImmutable = true;
    EXPECT_TRUE(locked.isUserImmutable());
    EXPECT_FALSE(item.isUserImmutable());
    EXPECT_NE(locked, item);
}
