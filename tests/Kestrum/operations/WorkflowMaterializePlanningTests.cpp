#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/operations/WorkflowMaterializePlanning.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

namespace MaterializePlanning = WorkflowMaterializePlanning;
using Filter = WorkflowFileTypeFilter;
using Source = ProcessedImageSourceSelection;
using Versions = WorkflowPhotoVersionFilter;

MediaAsset asset(const QString& name, MediaAssetKind kind)
{
    return MediaAsset(MediaAssetRef{MediaEndpointID{QStringLiteral("source")}, QStringLiteral("file:///p/") + name},
                      kind);
}

Cullable itemWith(std::vector<MediaAsset> assets)
{
    return Cullable{CullableRef{MediaEndpointID{QStringLiteral("source")}, QStringLiteral("file:///p/a")},
                    QStringLiteral("a"), std::move(assets)};
}

const Cullable rawAndJPEG = itemWith({asset(QStringLiteral("a.CR3"), MediaAssetKind::raw),
                                      asset(QStringLiteral("a.JPG"), MediaAssetKind::processed),
                                      asset(QStringLiteral("a.xmp"), MediaAssetKind::xmp)});
const Cullable rawOnlyItem = itemWith({asset(QStringLiteral("a.NEF"), MediaAssetKind::raw)});
const Cullable videoOnlyItem = itemWith({asset(QStringLiteral("a.mov"), MediaAssetKind::video)});

ProcessedImageRenderPlan renderFrom(Source source)
{
    ProcessedImageRenderPlan plan;
    plan.source = source;
    return plan;
}

WorkflowMediaAssetSelection extensions(std::initializer_list<QString> list)
{
    return WorkflowMediaAssetSelection(QSet<QString>(list));
}

TEST(WorkflowMaterializePlanningTests, AssetRule)
{
    const auto raw = asset(QStringLiteral("a.CR3"), MediaAssetKind::raw);
    const auto sidecar = asset(QStringLiteral("a.xmp"), MediaAssetKind::xmp);
    const auto companion = asset(QStringLiteral("a.pp3"), MediaAssetKind::companion);
    const auto thumbnail = asset(QStringLiteral("a.thm"), MediaAssetKind::thumbnail);
    struct Row {
        const char* name;
        MediaAsset asset;
        Filter filter;
        std::optional<WorkflowMediaAssetSelection> selection;
        bool sidecars;
        bool expected;
    };
    const Row rows[] = {
        {"sidecar with sidecars", sidecar, Filter::rawOnly, std::nullopt, true, true},
        {"sidecar without sidecars, even when its extension is selected", sidecar, Filter::all,
         extensions({QStringLiteral("xmp")}), false, false},
        {"extension selection in another case", raw, Filter::videoOnly, extensions({QStringLiteral("cr3")}), false,
         true},
        {"extension selection missing the file", raw, Filter::all, extensions({QStringLiteral("jpg")}), false, false},
        {"filter all takes companions", companion, Filter::all, std::nullopt, false, true},
        {"filter all leaves thumbnails", thumbnail, Filter::all, std::nullopt, false, false},
        {"images leave companions", companion, Filter::imageOnly, std::nullopt, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MaterializePlanning::takesAsset(row.asset, row.filter, row.selection, row.sidecars), row.expected);
    }
}

TEST(WorkflowMaterializePlanningTests, EffectiveRenderPlan)
{
    const auto plan = renderFrom(Source::automatic);
    EXPECT_EQ(MaterializePlanning::effectiveRenderPlan(plan, Filter::all, rawAndJPEG), plan);
    EXPECT_EQ(MaterializePlanning::effectiveRenderPlan(plan, Filter::all, videoOnlyItem), std::nullopt);
    EXPECT_EQ(MaterializePlanning::effectiveRenderPlan(plan, Filter::videoOnly, rawAndJPEG),
              plan); // nothing passes at all
    EXPECT_EQ(MaterializePlanning::effectiveRenderPlan(std::nullopt, Filter::all, rawAndJPEG), std::nullopt);
}

TEST(WorkflowMaterializePlanningTests, FilesTakenForTheLaterSteps)
{
    struct Row {
        const char* name;
        const Cullable* cullable;
        Filter planFilter;
        std::optional<WorkflowMediaAssetSelection> planSelection;
        bool extractsEmbeddedJPEG;
        std::optional<Source> renderSource;
        Filter expectedFilter;
        std::optional<WorkflowMediaAssetSelection> expectedSelection;
        Versions expectedVersions;
    };
    const auto planSelection = extensions({QStringLiteral("heic")});
    const Row rows[] = {
        {"no processing keeps the plan", &rawAndJPEG, Filter::imageOnly, planSelection, false, std::nullopt,
         Filter::imageOnly, planSelection, Versions::both},
        {"embedded JPEG takes the RAW file", &rawAndJPEG, Filter::all, planSelection, true, std::nullopt,
         Filter::rawOnly, extensions({QStringLiteral("cr3")}), Versions::both},
        {"embedded JPEG without a RAW file", &videoOnlyItem, Filter::all, std::nullopt, true, std::nullopt,
         Filter::rawOnly, std::nullopt, Versions::both},
        {"automatic prefers the processed file", &rawAndJPEG, Filter::all, std::nullopt, false, Source::automatic,
         Filter::processedOnly, extensions({QStringLiteral("jpg")}), Versions::original},
        {"automatic falls back to RAW", &rawOnlyItem, Filter::all, std::nullopt, false, Source::automatic,
         Filter::rawOnly, extensions({QStringLiteral("nef")}), Versions::original},
        {"automatic under RAW only", &rawAndJPEG, Filter::rawOnly, std::nullopt, false, Source::automatic,
         Filter::rawOnly, extensions({QStringLiteral("cr3")}), Versions::original},
        {"automatic excluded by the filter keeps it", &rawAndJPEG, Filter::videoOnly, planSelection, false,
         Source::automatic, Filter::videoOnly, planSelection, Versions::original},
        {"processed source missing", &rawOnlyItem, Filter::all, planSelection, false, Source::processed,
         Filter::processedOnly, planSelection, Versions::original},
        {"current version keeps the plan's selection", &rawAndJPEG, Filter::all, planSelection, false,
         Source::currentVersion, Filter::processedOnly, planSelection, Versions::edited},
        {"RAW source", &rawAndJPEG, Filter::all, std::nullopt, false, Source::raw, Filter::rawOnly,
         extensions({QStringLiteral("cr3")}), Versions::original},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MaterializePlanning::WorkflowSettings workflow;
        workflow.fileTypeFilter = row.planFilter;
        workflow.mediaAssetSelection = row.planSelection;
        workflow.photoVersionFilter = Versions::both;
        workflow.extractsEmbeddedJPEG = row.extractsEmbeddedJPEG;
        const auto renderPlan = row.renderSource ? std::optional(renderFrom(*row.renderSource)) : std::nullopt;
        const auto context = MaterializePlanning::makeContext(nullptr, workflow, renderPlan,
                                                              MediaEndpointKind::filesystem, *row.cullable);
        EXPECT_EQ(context.fileTypeFilter(), row.expectedFilter);
        EXPECT_EQ(context.mediaAssetSelection(), row.expectedSelection);
        EXPECT_EQ(context.photoVersionFilter(), row.expectedVersions);
        EXPECT_EQ(context.outputRole(), WorkflowOutputRole::standard);
        EXPECT_FALSE(context.additionalMaterialization());
    }
}

TEST(WorkflowMaterializePlanningTests, OriginalFilesBesideAProcessedImage)
{
    struct Row {
        const char* name;
        bool retains;
        bool askedSidecars;
        MediaEndpointKind destination;
        bool expectedSidecars;
        std::optional<bool> expectedOriginalSidecars; // absent: no second materialisation
    };
    const Row rows[] = {
        {"sidecars only with the originals", true, true, MediaEndpointKind::filesystem, false, true},
        {"photo library gets them with both", true, false, MediaEndpointKind::applePhotos, true, true},
        {"no sidecars asked", true, false, MediaEndpointKind::filesystem, false, false},
        {"not retained: one materialisation", false, true, MediaEndpointKind::filesystem, true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MaterializePlanning::WorkflowSettings workflow;
        workflow.fileTypeFilter = Filter::imageOnly;
        workflow.retainsOriginalFilesWithProcessedImage = row.retains;
        workflow.includeXmpSidecars = row.askedSidecars;
        workflow.extensionCase = WorkflowExtensionCaseOption::uppercase;
        const auto context = MaterializePlanning::makeContext(nullptr, workflow, renderFrom(Source::automatic),
                                                              row.destination, rawAndJPEG);
        EXPECT_EQ(context.includeXmpSidecars(), row.expectedSidecars);
        EXPECT_EQ(context.extensionCase(), WorkflowExtensionCaseOption::uppercase);
        ASSERT_EQ(context.additionalMaterialization().has_value(), row.expectedOriginalSidecars.has_value());
        if (const auto& second = context.additionalMaterialization()) {
            EXPECT_EQ(context.outputRole(), WorkflowOutputRole::processedImage);
            EXPECT_EQ(second->role(), WorkflowOutputRole::originalFiles);
            EXPECT_EQ(second->fileTypeFilter(), Filter::imageOnly);
            EXPECT_EQ(second->includeXmpSidecars(), *row.expectedOriginalSidecars);
        } else {
            EXPECT_EQ(context.outputRole(), WorkflowOutputRole::standard);
        }
    }
}

} // namespace
} // namespace kestrum
