#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserStore.h"
#include "tests/app/support/TabItems.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::names;

namespace vantrel {

void PrintTo(const BrowserSelectionSummary& summary, std::ostream* out)
{
    const auto date = [](const std::optional<QDateTime>& value) {
        return value ? value->toString(Qt::ISODate).toStdString() : std::string("none");
    };
    *out << "items " << summary.itemCount << ", files " << summary.fileCount << ", bytes " << summary.totalByteSize
         << ", dated " << summary.datedItemCount << " from " << date(summary.earliestCaptureDate) << " to "
         << date(summary.latestCaptureDate) << ", complete " << summary.allMutableDetailsAreComplete << ", gps "
         << summary.mutableSelectionHasGPS << ", immutable " << summary.hasUserImmutableAsset << ", mutable "
         << summary.hasUserMutableAsset << ", flagged " << summary.hasFlaggedItem << ", unflagged "
         << summary.hasUnflaggedItem << ", stacks " << summary.stackIDs.size() << ", stacked "
         << summary.stackedItemCount;
}

} // namespace vantrel

namespace {

struct ItemSpec {
    QString name;
    // Files as (extension, kind, size); a locked item locks its first file.
    std::vector<std::tuple<QString, kestrum::MediaAssetKind, std::optional<qint64>>> files;
    bool locked = false;
    bool hasDetails = true;
    bool complete = true;
    std::optional<bool> flagged;
    std::optional<QString> stackId;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // Capture day in June 2024.
    std::optional<int> capturedOn;
};

kestrum::SessionCullable makeItem(const ItemSpec& spec)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, spec.name};
    cullable.baseName = spec.name;
    for (const auto& [extension, kind, size] : spec.files) {
        cullable.assets.emplace_back(kestrum::MediaAssetRef{cullable.ref.endpointID, spec.name + u'.' + extension},
                                     kind, spec.name + u'.' + extension, extension, size,
                                     spec.locked && cullable.assets.empty());
    }
    if (!spec.hasDetails)
        return kestrum::SessionCullable(std::move(cullable), std::nullopt, spec.complete);
    kestrum::CullableDetails details;
    details.ref = cullable.ref;
    kestrum::CullableMetadata metadata{cullable.ref, {}, {}};
    metadata.payload.vantrel.isFlagged = spec.flagged;
    metadata.payload.vantrel.stackId = spec.stackId;
    details.metadata = std::move(metadata);
    kestrum::MediaAssetEXIFData exif;
    exif.data.gpsLatitude = spec.latitude;
    exif.data.gpsLongitude = spec.longitude;
    if (spec.capturedOn)
        exif.data.dateTimeOriginal = QDateTime(QDate(2024, 6, *spec.capturedOn), QTime(12, 0), QTimeZone::utc());
    details.exif = exif;
    // An item with a RAW file is dated by the RAW file's own EXIF data.
    details.rawEXIF = exif;
    return kestrum::SessionCullable(std::move(cullable), std::move(details), spec.complete);
}

QDateTime june(int day)
{
    return QDateTime(QDate(2024, 6, day), QTime(12, 0), QTimeZone::utc());
}

using Kind = kestrum::MediaAssetKind;

} // namespace

TEST(BrowserSelectionSummary, SummarisesTheSelectedItems)
{
    const std::vector<ItemSpec> specs{
        {"pair",
         {{"CR3", Kind::raw, 100}, {"JPG", Kind::processed, 20}, {"xmp", Kind::xmp, 3}},
         false,
         true,
         true,
         true,
         "S",
         48.1,
         11.5,
         12},
        {"stacked", {{"JPG", Kind::processed, 10}}, false, true, true, false, "S", std::nullopt, std::nullopt, 3},
        {"locked", {{"JPG", Kind::processed, 7}}, true, true, true, std::nullopt, std::nullopt, 10.0, 20.0, 30},
        {"latitudeOnly",
         {{"JPG", Kind::processed, 0}},
         false,
         true,
         true,
         std::nullopt,
         std::nullopt,
         10.0,
         std::nullopt,
         std::nullopt},
        {"unloaded",
         {{"JPG", Kind::processed, -5}, {"MOV", Kind::video, std::nullopt}},
         false,
         false,
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"incomplete",
         {{"JPG", Kind::processed, 1}},
         false,
         true,
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    std::vector<kestrum::SessionCullable> items;
    for (const ItemSpec& spec : specs)
        items.push_back(makeItem(spec));

    struct Case {
        const char* name;
        QStringList selected;
        bool separates = false;
        BrowserSelectionSummary expected;
        QStringList mutableItems;
    };
    BrowserSelectionSummary pairWhole;
    pairWhole.itemCount = 1;
    pairWhole.fileCount = 3;
    pairWhole.totalByteSize = 123;
    pairWhole.datedItemCount = 1;
    pairWhole.earliestCaptureDate = pairWhole.latestCaptureDate = june(12);
    pairWhole.allMutableDetailsAreComplete = true;
    pairWhole.mutableSelectionHasGPS = true;
    pairWhole.hasUserMutableAsset = true;
    pairWhole.hasFlaggedItem = true;
    pairWhole.stackIDs = {"S"};
    pairWhole.stackedItemCount = 1;

    BrowserSelectionSummary pairCells = pairWhole;
    pairCells.fileCount = 2;
    pairCells.totalByteSize = 120;

    BrowserSelectionSummary lockedOnly;
    lockedOnly.itemCount = 1;
    lockedOnly.fileCount = 1;
    lockedOnly.totalByteSize = 7;
    lockedOnly.datedItemCount = 1;
    lockedOnly.earliestCaptureDate = lockedOnly.latestCaptureDate = june(30);
    lockedOnly.hasUserImmutableAsset = true;
    lockedOnly.hasUnflaggedItem = true;

    BrowserSelectionSummary mixed;
    mixed.itemCount = 4;
    mixed.fileCount = 5;
    mixed.totalByteSize = 10 + 7; // sizes of 0, negative and unknown add nothing
    mixed.datedItemCount = 2;
    mixed.earliestCaptureDate = june(3);
    mixed.latestCaptureDate = june(30);
    mixed.allMutableDetailsAreComplete = false; // "unloaded" lacks its details
    mixed.hasUserImmutableAsset = true;
    mixed.hasUserMutableAsset = true;
    mixed.hasUnflaggedItem = true;
    mixed.stackIDs = {"S"};
    mixed.stackedItemCount = 1;

    BrowserSelectionSummary sameStack = pairWhole;
    sameStack.itemCount = 2;
    sameStack.fileCount = 4;
    sameStack.totalByteSize = 133;
    sameStack.datedItemCount = 2;
    sameStack.earliestCaptureDate = june(3);
    sameStack.hasUnflaggedItem = true;
    sameStack.stackedItemCount = 2;

    const Case cases[] = {
        {"nothing selected", {}, false, BrowserSelectionSummary{}, {}},
        {"an item as a whole counts its sidecar too", {"pair"}, false, pairWhole, {"pair"}},
        {"both cells of a pair: one item, one file each", {"pair"}, true, pairCells, {"pair"}},
        {"only locked items", {"locked"}, false, lockedOnly, {}},
        {"locked, unloaded, half a position and a stack",
         {"stacked", "locked", "latitudeOnly", "unloaded"},
         false,
         mixed,
         {"stacked", "latitudeOnly", "unloaded"}},
        {"two items of one stack", {"pair", "stacked"}, false, sameStack, {"pair", "stacked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserStore store;
        store.replaceSourceSnapshots(items);
        BrowserProjectionInput input;
        input.projectedSnapshots = items;
        input.separatesRAWAndNonRAW = c.separates;
        BrowserProjection projection = BrowserProjection::project(input);
        store.publishProjection(std::move(projection.displayItems), std::move(projection.presentations),
                                GridGroupingKey::none, kestrum::SortOrder::ascending, std::nullopt, std::nullopt, true,
                                {}, std::nullopt);
        QSet<BrowserItemID> ids;
        const auto& snapshot = *store.snapshot();
        for (size_t index = 0; index < snapshot.presentations().size(); ++index) {
            if (c.selected.contains(snapshot.presentations()[index].snapshot.cullable.ref.rawValue))
                ids.insert(snapshot.browserItemIDs()[index]);
        }
        store.setSelection(ids, std::nullopt);
        EXPECT_EQ(store.selectionSummaryCache(), c.expected);
        EXPECT_EQ(names(store.selectedSnapshotsCache()), c.selected);
        EXPECT_EQ(names(store.selectedMutableSnapshotsCache()), c.mutableItems);
    }
}
