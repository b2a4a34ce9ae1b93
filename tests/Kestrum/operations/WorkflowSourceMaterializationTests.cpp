#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/operations/WorkflowSourceMaterialization.h"
#include "Kestrum/workflow/WorkflowSourceMaterializer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace kestrum {
namespace {

// Hands back one output per call, named after the call; records each call's
// filter and sidecar flag and each cleanup. Fails the calls it is told to.
class RecordingMaterializer : public WorkflowSourceMaterializer {
public:
    struct Call {
        WorkflowFileTypeFilter filter;
        bool sidecars;
        WorkflowExtensionCaseOption extensionCase;
    };

    MaterializedWorkflowItem materialize(const Cullable&, const std::shared_ptr<MediaEndpoint>&,
                                         WorkflowFileTypeFilter filter,
                                         const std::optional<WorkflowMediaAssetSelection>&, WorkflowPhotoVersionFilter,
                                         bool includeXmpSidecars, WorkflowExtensionCaseOption extensionCase,
                                         std::stop_token) override
    {
        std::lock_guard lock(mutex);
        const int index = int(calls.size());
        calls.push_back({filter, includeXmpSidecars, extensionCase});
        if (index == failingCall)
            throw std::runtime_error("card removed");
        MaterializedWorkflowItem sourceCullable;
        MaterializedWorkflowOutput output;
        output.localBaseURL = QUrl(QStringLiteral("file:///tmp/m/%1").arg(index));
        sourceCullable.outputs = {output};
        sourceCullable.usesReadOnlySourceFiles = index < readOnlyCalls;
        sourceCullable.cleanup = [this, index] {
            std::lock_guard lock(mutex);
            cleanedUp.push_back(index);
            if (index == failingCleanup)
                throw std::runtime_error("folder busy");
        };
        return sourceCullable;
    }

    std::mutex mutex;
    std::vector<Call> calls;
    std::vector<int> cleanedUp;
    int failingCall = -1;
    int failingCleanup = -1;
    int readOnlyCalls = 0;
};

WorkflowMaterializeStepContext contextFor(const std::shared_ptr<RecordingMaterializer>& materializer,
                                          bool withOriginals)
{
    std::optional<WorkflowAdditionalMaterialization> additional;
    if (withOriginals) {
        additional = WorkflowAdditionalMaterialization(WorkflowFileTypeFilter::all, std::nullopt,
                                                       WorkflowPhotoVersionFilter::original, true,
                                                       WorkflowOutputRole::originalFiles);
    }
    return WorkflowMaterializeStepContext(
        materializer, WorkflowFileTypeFilter::rawOnly, std::nullopt, WorkflowPhotoVersionFilter::original, false,
        WorkflowExtensionCaseOption::uppercase,
        withOriginals ? WorkflowOutputRole::processedImage : WorkflowOutputRole::standard, additional);
}

const Cullable sourceCullable{
    CullableRef{MediaEndpointID{QStringLiteral("s")}, QStringLiteral("file:///p/a")}, QStringLiteral("a"), {}};

TEST(WorkflowSourceMaterializationTests, OneCallWithoutOriginals)
{
    auto materializer = std::make_shared<RecordingMaterializer>();
    materializer->readOnlyCalls = 1;
    const auto result = materializeWorkflowSource(contextFor(materializer, false), sourceCullable, nullptr, {});
    ASSERT_EQ(materializer->calls.size(), 1u);
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_EQ(result.outputs[0].role, WorkflowOutputRole::standard);
    EXPECT_TRUE(result.usesReadOnlySourceFiles);
}

TEST(WorkflowSourceMaterializationTests, OriginalsFollowTheProcessedFiles)
{
    auto materializer = std::make_shared<RecordingMaterializer>();
    materializer->readOnlyCalls = 1; // only the first call hands back source files
    const auto result = materializeWorkflowSource(contextFor(materializer, true), sourceCullable, nullptr, {});

    ASSERT_EQ(materializer->calls.size(), 2u);
    EXPECT_EQ(materializer->calls[0].filter, WorkflowFileTypeFilter::rawOnly);
    EXPECT_FALSE(materializer->calls[0].sidecars);
    EXPECT_EQ(materializer->calls[1].filter, WorkflowFileTypeFilter::all);
    EXPECT_TRUE(materializer->calls[1].sidecars);
    EXPECT_EQ(materializer->calls[1].extensionCase, WorkflowExtensionCaseOption::uppercase);

    ASSERT_EQ(result.outputs.size(), 2u);
    EXPECT_EQ(result.outputs[0].localBaseURL, QUrl(QStringLiteral("file:///tmp/m/0")));
    EXPECT_EQ(result.outputs[0].role, WorkflowOutputRole::processedImage);
    EXPECT_EQ(result.outputs[1].role, WorkflowOutputRole::originalFiles);
    EXPECT_FALSE(result.usesReadOnlySourceFiles);

    ASSERT_TRUE(result.cleanup);
    result.cleanup();
    // The additional materialisation is released first.
    EXPECT_EQ(materializer->cleanedUp, (std::vector{1, 0}));
}

TEST(WorkflowSourceMaterializationTests, FailedSecondCallReleasesTheFirst)
{
    auto materializer = std::make_shared<RecordingMaterializer>();
    materializer->failingCall = 1;
    EXPECT_THROW(materializeWorkflowSource(contextFor(materializer, true), sourceCullable, nullptr, {}),
                 std::runtime_error);
    EXPECT_EQ(materializer->cleanedUp, std::vector{0});

    auto failingFirst = std::make_shared<RecordingMaterializer>();
    failingFirst->failingCall = 0;
    EXPECT_THROW(materializeWorkflowSource(contextFor(failingFirst, true), sourceCullable, nullptr, {}),
                 std::runtime_error);
    EXPECT_EQ(failingFirst->calls.size(), 1u);
    EXPECT_TRUE(failingFirst->cleanedUp.empty());
}

TEST(WorkflowSourceMaterializationTests, AReleaseThatFailsKeepsNeitherTheOtherReleaseNorTheErrorAway)
{
    // The originals' folder cannot be removed: the processed files' folder
    // still goes.
    auto materializer = std::make_shared<RecordingMaterializer>();
    materializer->failingCleanup = 1;
    const auto result = materializeWorkflowSource(contextFor(materializer, true), sourceCullable, nullptr, {});
    ASSERT_TRUE(result.cleanup);
    EXPECT_NO_THROW(result.cleanup());
    EXPECT_EQ(materializer->cleanedUp, (std::vector{1, 0}));

    // The second call fails and the first one's release fails too: the
    // download's error is the one reported.
    auto failing = std::make_shared<RecordingMaterializer>();
    failing->failingCall = 1;
    failing->failingCleanup = 0;
    try {
        materializeWorkflowSource(contextFor(failing, true), sourceCullable, nullptr, {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "card removed");
    }
    EXPECT_EQ(failing->cleanedUp, std::vector{0});
}

} // namespace
} // namespace kestrum
