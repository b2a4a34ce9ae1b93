#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using vantrel::test::testEndpoint;
using Output = MediaEndpointOperationOutput;

namespace {

MediaResourceSnapshot snapshot(std::optional<QString> name, std::optional<QString> path = std::nullopt,
                               std::optional<QString> endpointName = std::nullopt)
{
    std::optional<MediaLocationSnapshot> location;
    if (path || endpointName)
        location = MediaLocationSnapshot{testEndpoint, MediaEndpointKind::filesystem, endpointName, path};
    return {MediaResourceRef{MediaAssetRef{testEndpoint, "file:///shoot/IMG_0001.JPG"}}, std::move(name),
            std::move(location)};
}

Cullable cullableNamed(const QString& base)
{
    return Cullable{CullableRef{testEndpoint, "file:///shoot/" + base}, base, {}};
}

} // namespace

TEST(MediaEndpointOperationResult, FailingAllFailsEveryRefInOrder)
{
    const CullableRef a{testEndpoint, "a"};
    const CullableRef b{testEndpoint, "b"};
    const auto reason = MediaEndpointOperationFailureReason::unsupportedOperation("Trash is not supported");

    EXPECT_EQ(MediaEndpointOperationResult::failingAll({}, reason), MediaEndpointOperationResult{});
    const auto result = MediaEndpointOperationResult::failingAll({a, b, a}, reason);
    EXPECT_EQ(result.failed, (std::vector<MediaEndpointOperationFailure>{{a, reason}, {b, reason}, {a, reason}}));
    EXPECT_TRUE(result.succeeded.empty());
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_TRUE(result.outputs.empty());
    EXPECT_TRUE(result.cullableChanges.empty());

    // Lists compare in order.
    EXPECT_NE(MediaEndpointOperationResult::failingAll({a, b}, reason),
              MediaEndpointOperationResult::failingAll({b, a}, reason));
    auto changed = result;
    changed.cullableChanges.push_back({a, cullableNamed("Trip")});
    EXPECT_NE(changed, result);
    auto other = changed;
    other.cullableChanges.back().updatedCullable.baseName = "Trip-1";
    EXPECT_NE(changed, other);
}

TEST(MediaEndpointOperationResult, CreateResultsCompareEveryList)
{
    const CreateCullableRequestID id{"R-0"};
    CreateCullableResult result;
    result.created.push_back({id, cullableNamed("IMG_0001")});
    result.warnings.emplace_back(id, MediaEndpointOperationWarningReason::adjustedNameForCollision("A", "A-1"));
    result.endpointChangeSignals.push_back(MediaEndpointChangeSignal::cullablesMayHaveChanged());
    auto copy = result;
    EXPECT_EQ(copy, result);
    copy.endpointChangeSignals.push_back(MediaEndpointChangeSignal::containersMayHaveChanged());
    EXPECT_NE(copy, result);
    copy = result;
    copy.failed.push_back({CreateCullableRequestID{"R-1"}, MediaEndpointOperationFailureReason::notFound()});
    EXPECT_NE(copy, result);
    EXPECT_NE((CreateCullableFailure{id, MediaEndpointOperationFailureReason::notFound()}),
              (CreateCullableFailure{CreateCullableRequestID{"r-0"}, MediaEndpointOperationFailureReason::notFound()}));
}

TEST(MediaEndpointOperationOutput, ActivityLogTexts)
{
    const auto located = snapshot("IMG_0001.JPG", "Shoots/2024");
    const auto onEndpoint = snapshot("IMG_0001.JPG", std::nullopt, "Studio NAS");
    const auto named = snapshot("IMG_0001.JPG");
    const auto bare = snapshot(std::nullopt);
    const auto emptyPath = snapshot("Album", "", "");
    const CullableRef ref{testEndpoint, "file:///shoot/IMG_0001"};
    struct Case {
        const char* name;
        Output output;
        QString expected;
    };
    const Case cases[] = {
        {"copied, location", {Output::CopiedAsset{bare, located}}, "Copied to Shoots/2024"},
        {"copied, endpoint name", {Output::CopiedAsset{bare, onEndpoint}}, "Copied to Studio NAS"},
        {"moved, display name", {Output::MovedAsset{located, named}}, "Moved to IMG_0001.JPG"},
        {"moved, nothing", {Output::MovedAsset{located, bare}}, QString::fromUtf8("Moved to \u2014")},
        {"renamed", {Output::RenamedAsset{named, snapshot("Trip.JPG", "Shoots")}}, "Renamed IMG_0001.JPG to Trip.JPG"},
        {"renamed, unnamed", {Output::RenamedAsset{bare, bare}}, "Renamed Item to Item"},
        {"created",
         {Output::CreatedCullable{{CreateCullableRequestID{"R"}, cullableNamed("A")}, located}},
         "Shoots/2024"},
        {"updated", {Output::UpdatedResource{named}}, "IMG_0001.JPG"},
        {"updated, nothing", {Output::UpdatedResource{bare}}, QString::fromUtf8("\u2014")},
        {"added", {Output::AddedToContainer{ref, emptyPath}}, "Added to Album"},
        {"removed", {Output::RemovedFromContainer{ref, onEndpoint}}, "Removed from Studio NAS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.output.activityLogText(), c.expected);
    }
    EXPECT_EQ(cases[0].output.kind(), Output::Kind::copiedAsset);
    EXPECT_EQ(cases[10].output.kind(), Output::Kind::removedFromContainer);
    // Same payloads under different cases differ.
    EXPECT_NE((Output{Output::CopiedAsset{named, located}}), (Output{Output::MovedAsset{named, located}}));
    EXPECT_NE((Output{Output::AddedToContainer{ref, named}}), (Output{Output::RemovedFromContainer{ref, named}}));
    EXPECT_EQ((Output{Output::RenamedAsset{named, located}}), (Output{Output::RenamedAsset{named, located}}));
}
