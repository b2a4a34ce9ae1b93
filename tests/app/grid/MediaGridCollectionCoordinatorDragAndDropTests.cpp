#include "app/grid/MediaGridCollectionCoordinator.h"
#include "app/grid/MediaGridCollectionCoordinatorDragAndDrop.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

using namespace vantrel;
namespace gridDnd = vantrel::GridDragAndDrop;
using kestrum::MediaAssetKind;
using kestrum::MediaEndpointKind;

namespace {

const QUuid dragTabID = QUuid::fromString(QStringLiteral("0B8E51A6-2C4D-4E1F-9A3B-5C6D7E8F9012"));

// An endpoint of the given kind whose capabilities can be set.
class DragTestEndpoint : public kestrum::test::FakeMediaEndpoint {
public:
    DragTestEndpoint(MediaEndpointKind kind, kestrum::MediaEndpointCapabilities capabilities)
        : FakeMediaEndpoint(kestrum::MediaEndpointID{QStringLiteral("drag-endpoint")}, kind),
          capabilities_(capabilities)
    {
    }
    kestrum::MediaEndpointCapabilities capabilities() const override { return capabilities_; }

private:
    kestrum::MediaEndpointCapabilities capabilities_;
};

std::shared_ptr<DragTestEndpoint>
dragEndpoint(MediaEndpointKind kind,
             kestrum::MediaEndpointCapabilities capabilities = kestrum::MediaEndpointCapabilities::trash)
{
    return std::make_shared<DragTestEndpoint>(kind, capabilities);
}

const kestrum::MediaEndpointID dragEndpointID{QStringLiteral("drag-endpoint")};

// An item whose assets are the files `names` in `folder` (kinds as given).
kestrum::SessionCullable dndFolderItem(const QString& folder, const QString& baseName,
                                       const std::vector<std::pair<QString, MediaAssetKind>>& assets)
{
    kestrum::Cullable item;
    item.ref = kestrum::CullableRef{dragEndpointID, kestrum::fileURLText(folder + QLatin1Char('/') + baseName)};
    item.baseName = baseName;
    for (const auto& [name, kind] : assets)
        item.assets.emplace_back(
            kestrum::MediaAssetRef{dragEndpointID, kestrum::fileURLText(folder + QLatin1Char('/') + name)}, kind, name);
    return kestrum::SessionCullable(std::move(item));
}

std::vector<GridPasteboardItem> dndPasteboardItems(const std::vector<gridDnd::DragWriter>& writers)
{
    std::vector<GridPasteboardItem> items;
    for (const gridDnd::DragWriter& writer : writers)
        items.push_back(std::get<GridPasteboardItem>(writer));
    return items;
}

QStringList dndFileNames(const std::vector<GridPasteboardItem>& items)
{
    QStringList names;
    for (const GridPasteboardItem& item : items)
        names << (item.fileURL ? QFileInfo(item.fileURL->toLocalFile()).fileName() : QStringLiteral("-"));
    return names;
}

std::vector<bool> dndPayloadFlags(const std::vector<GridPasteboardItem>& items)
{
    std::vector<bool> flags;
    for (const GridPasteboardItem& item : items)
        flags.push_back(item.payload.has_value());
    return flags;
}

kestrum::CullableRef dndRef(const QString& rawValue)
{
    return kestrum::CullableRef{dragEndpointID, rawValue};
}

// A section whose items have the given refs, and the id → ref table.
struct DndSectionFixture {
    BrowserSection section;
    QHash<BrowserItemID, kestrum::CullableRef> refs;

    explicit DndSectionFixture(const QStringList& rawRefs, QString id = QStringLiteral("all"))
    {
        section.id = std::move(id);
        for (const QString& rawRef : rawRefs) {
            const BrowserItemID itemID;
            section.itemIDs.push_back(itemID);
            section.itemRefs.push_back(dndRef(rawRef));
            refs.insert(itemID, dndRef(rawRef));
        }
    }
    const BrowserItemID& id(int index) const { return section.itemIDs[size_t(index)]; }
};

} // namespace

// ---- Dragging out ----

TEST(GridDragAndDrop, IntentFollowsGroupingRepresentationsModeAndAlt)
{
    struct Case {
        GridGroupingKey grouping;
        bool separate;
        GridDragMode mode;
        bool alt;
        GridDragIntent expected;
    };
    const std::vector<Case> cases{
        {GridGroupingKey::day, false, GridDragMode::stackByDefault, false, GridDragIntent::arrange},
        {GridGroupingKey::day, false, GridDragMode::rearrangeByDefault, true, GridDragIntent::arrange},
        {GridGroupingKey::none, true, GridDragMode::stackByDefault, false, GridDragIntent::arrange},
        {GridGroupingKey::none, true, GridDragMode::rearrangeByDefault, true, GridDragIntent::arrange},
        {GridGroupingKey::none, false, GridDragMode::stackByDefault, false, GridDragIntent::stack},
        {GridGroupingKey::none, false, GridDragMode::stackByDefault, true, GridDragIntent::arrange},
        {GridGroupingKey::none, false, GridDragMode::rearrangeByDefault, false, GridDragIntent::arrange},
        {GridGroupingKey::none, false, GridDragMode::rearrangeByDefault, true, GridDragIntent::stack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.grouping) << " separate " << c.separate << " mode " << int(c.mode)
                                        << " alt " << c.alt);
        EXPECT_EQ(gridDnd::dragIntent(c.grouping, c.separate, c.mode, c.alt), c.expected);
    }
}

TEST(GridDragAndDrop, MoveIsAllowedOnlyForRemovableWholeItemsOrFolderFiles)
{
    struct Case {
        bool limited;
        MediaEndpointKind kind;
        kestrum::MediaEndpointCapabilities capabilities;
        bool expected;
    };
    const std::vector<Case> cases{
        {false, MediaEndpointKind::filesystem, kestrum::MediaEndpointCapabilities::trash, true},
        {true, MediaEndpointKind::filesystem, kestrum::MediaEndpointCapabilities::permanentlyDelete, true},
        {false, MediaEndpointKind::filesystem, kestrum::MediaEndpointCapabilities{}, false},
        {false, MediaEndpointKind::ftp, kestrum::MediaEndpointCapabilities::permanentlyDelete, true},
        {true, MediaEndpointKind::ftp, kestrum::MediaEndpointCapabilities::permanentlyDelete, false},
        {true, MediaEndpointKind::immich, kestrum::MediaEndpointCapabilities::trash, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limited " << c.limited << " kind " << int(c.kind));
        const auto selected = c.limited ? std::optional<QStringList>(QStringList{QStringLiteral("a")}) : std::nullopt;
        EXPECT_EQ(gridDnd::allowsMove(selected, c.kind, c.capabilities), c.expected);
    }
}

TEST(GridDragAndDrop, AFolderItemDragsEveryFileWithSidecarsAndThePayloadOnTheFirst)
{
    test::TempFolder folder;
    for (const char* name : {"A.CR3", "A.JPG", "A.xmp"})
        folder.write(name, "x");
    const auto item = dndFolderItem(folder.path(), QStringLiteral("A"),
                                    {{QStringLiteral("A.CR3"), MediaAssetKind::raw},
                                     {QStringLiteral("A.JPG"), MediaAssetKind::processed},
                                     {QStringLiteral("A.xmp"), MediaAssetKind::xmp}});
    const auto endpoint = dragEndpoint(MediaEndpointKind::filesystem);

    const auto items = dndPasteboardItems(gridDnd::itemWriters(item, std::nullopt, dragTabID, endpoint));
    EXPECT_EQ(dndFileNames(items), (QStringList{"A.CR3", "A.JPG", "A.xmp"}));
    EXPECT_EQ(dndPayloadFlags(items), (std::vector<bool>{true, false, false}));

    const std::unique_ptr<QMimeData> data = gridDnd::mimeData(items);
    ASSERT_EQ(data->urls().size(), 3);
    EXPECT_EQ(data->urls().first().toLocalFile(), folder.filePath(QStringLiteral("A.CR3")));
    const auto payloads = GridPasteboard::payloads(*data);
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads.front().sourceTabID, dragTabID);
    EXPECT_EQ(payloads.front().cullableRefRawValue, item.cullable.ref.rawValue);
    EXPECT_EQ(payloads.front().sourceKind, MediaEndpointKind::filesystem);
    EXPECT_TRUE(payloads.front().allowsMove);
    EXPECT_FALSE(payloads.front().selectedAssetRefs);
    EXPECT_EQ(gridDnd::dragActions(items), Qt::CopyAction | Qt::MoveAction);
    // Nothing for the drop area that opens folders: it is a drag of grid items.
    EXPECT_TRUE(SourceOpenDropItem::items(*data).empty());
}

TEST(GridDragAndDrop, SeparatelyShownFilesDragWithoutSidecarsAndMoveOnlyFromFolders)
{
    test::TempFolder folder;
    for (const char* name : {"A.CR3", "A.JPG", "A.xmp"})
        folder.write(name, "x");
    const auto item = dndFolderItem(folder.path(), QStringLiteral("A"),
                                    {{QStringLiteral("A.CR3"), MediaAssetKind::raw},
                                     {QStringLiteral("A.JPG"), MediaAssetKind::processed},
                                     {QStringLiteral("A.xmp"), MediaAssetKind::xmp}});

    const auto writers = gridDnd::sessionWriters({item}, true, dragTabID, dragEndpoint(MediaEndpointKind::filesystem));
    const auto items = dndPasteboardItems(writers);
    EXPECT_EQ(dndFileNames(items), (QStringList{"A.CR3", "A.JPG"}));
    const auto payload = GridDragPayload::decoded(items.front().payload.value());
    ASSERT_TRUE(payload);
    ASSERT_TRUE(payload->selectedAssetRefs);
    EXPECT_EQ(payload->selectedAssetRefs->size(), 2);
    EXPECT_TRUE(payload->allowsMove);

    const auto serverItems =
        dndPasteboardItems(gridDnd::sessionWriters({item}, true, dragTabID, dragEndpoint(MediaEndpointKind::immich)));
    EXPECT_FALSE(GridDragPayload::decoded(serverItems.front().payload.value())->allowsMove);
    EXPECT_EQ(gridDnd::dragActions(serverItems), Qt::CopyAction);
}

TEST(GridDragAndDrop, ACellShowingOneFileDragsThatFileAlone)
{
    test::TempFolder folder;
    for (const char* name : {"A.CR3", "A.JPG"})
        folder.write(name, "x");
    const auto item = dndFolderItem(
        folder.path(), QStringLiteral("A"),
        {{QStringLiteral("A.CR3"), MediaAssetKind::raw}, {QStringLiteral("A.JPG"), MediaAssetKind::processed}});
    MediaGridItemPresentation presentation;
    presentation.id = QStringLiteral("cell");
    presentation.snapshot = item;
    presentation.representedAsset = item.cullable.assets[1];

    const auto writer = gridDnd::cellWriter(presentation, dragTabID, dragEndpoint(MediaEndpointKind::filesystem));
    ASSERT_TRUE(writer);
    const auto& entry = std::get<GridPasteboardItem>(*writer);
    EXPECT_EQ(QFileInfo(entry.fileURL->toLocalFile()).fileName(), QStringLiteral("A.JPG"));
    EXPECT_EQ(GridDragPayload::decoded(*entry.payload)->selectedAssetRefs,
              QStringList{item.cullable.assets[1].ref.rawValue});

    EXPECT_FALSE(gridDnd::cellWriter(presentation, dragTabID, nullptr));
}

TEST(GridDragAndDrop, CameraAndServerItemsAreFilesToFetchAndPhotosItemsCarryNothing)
{
    const auto item = dndFolderItem(QStringLiteral("/camera"), QStringLiteral("IMG_1"),
                                    {{QStringLiteral("IMG_1.CR3"), MediaAssetKind::raw}});
    for (const MediaEndpointKind kind : {MediaEndpointKind::camera, MediaEndpointKind::ftp}) {
        const auto writers = gridDnd::itemWriters(item, std::nullopt, dragTabID, dragEndpoint(kind));
        ASSERT_EQ(writers.size(), 1u);
        const auto& provider = std::get<PromisedMediaFileProvider>(writers.front());
        EXPECT_EQ(provider.filename(), QStringLiteral("IMG_1.CR3"));
        EXPECT_EQ(GridDragPayload::decoded(provider.payload().value())->sourceKind, kind);
    }
    EXPECT_TRUE(
        gridDnd::itemWriters(item, std::nullopt, dragTabID, dragEndpoint(MediaEndpointKind::applePhotos)).empty());
}

TEST(GridDragAndDrop, HostItemsReplaceTheCellsOnlyWhenTheyAddSomething)
{
    // separate, snapshots, session writers, cells → rewritten
    EXPECT_FALSE(gridDnd::rewritesDrag(false, 2, 2, 2));
    EXPECT_TRUE(gridDnd::rewritesDrag(true, 2, 2, 2));
    EXPECT_TRUE(gridDnd::rewritesDrag(false, 3, 3, 2));
    EXPECT_TRUE(gridDnd::rewritesDrag(false, 1, 3, 1));
    EXPECT_FALSE(gridDnd::rewritesDrag(true, 0, 0, 2));
}

TEST(GridDragAndDrop, DraggingOneShownFileOfAnItemDragsAllItsShownFiles)
{
    const DndSectionFixture fixture({"A", "A", "B", "C", "C"});
    const auto& section = fixture.section;
    const auto widened =
        gridDnd::widenedToRepresentations({fixture.id(4), fixture.id(0)}, section.itemIDs, fixture.refs);
    EXPECT_EQ(widened, (std::vector<BrowserItemID>{fixture.id(0), fixture.id(1), fixture.id(3), fixture.id(4)}));
}

TEST(GridDragAndDrop, FilesThatAreNotLocalAreFetchedIntoAFolderEachBeforeTheDrag)
{
    // Two sources that each hold an IMG_1.JPG, offered as files to fetch.
    std::vector<gridDnd::DragWriter> writers;
    std::vector<std::unique_ptr<test::TempFolder>> sources;
    for (const char* contents : {"first", "second"}) {
        sources.push_back(std::make_unique<test::TempFolder>());
        sources.back()->write(QStringLiteral("IMG_1.JPG"), contents);
        auto root =
            std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(sources.back()->path()), std::nullopt, false,
                                                       std::nullopt, kestrum::ScopedURL::AccessMode::direct);
        auto endpoint =
            std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{std::move(root)}, false);
        const std::vector<kestrum::Cullable> items = endpoint->loadCullables({});
        ASSERT_EQ(items.size(), 1u);
        const GridDragPayload payload{dragTabID, items.front().ref.rawValue, MediaEndpointKind::camera, false,
                                      std::nullopt};
        writers.emplace_back(PromisedMediaFileProvider::make(payload, items.front(), endpoint).value());
    }
    const GridPasteboardItem local{std::nullopt, QUrl::fromLocalFile(QStringLiteral("/photos/B.JPG"))};
    writers.insert(writers.begin() + 1, local);

    test::TempFolder dragFolder;
    const auto items = gridDnd::materializedItems(writers, dragFolder.path(), {});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1], local);
    const QStringList expected{QStringLiteral("first"), QStringLiteral("second")};
    for (int index : {0, 2}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(items[size_t(index)].fileURL);
        const QString path = items[size_t(index)].fileURL->toLocalFile();
        EXPECT_TRUE(path.startsWith(dragFolder.path() + QLatin1Char('/')));
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("IMG_1.JPG"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), expected[index / 2]);
        EXPECT_EQ(GridDragPayload::decoded(items[size_t(index)].payload.value())->sourceKind,
                  MediaEndpointKind::camera);
    }

    // An item that cannot be fetched fails the whole drag with its error.
    const std::vector<gridDnd::DragWriter> unavailable{
        PromisedMediaFileProvider(std::nullopt, QStringLiteral("x.jpg"), std::nullopt, nullptr, std::nullopt)};
    try {
        gridDnd::materializedItems(unavailable, dragFolder.path(), {});
        ADD_FAILURE() << "fetching succeeded";
    } catch (const PromisedMediaFileError& error) {
        EXPECT_EQ(error.code(), -1);
        EXPECT_EQ(error.message(), QStringLiteral("The promised media item is unavailable."));
    }
}

// ---- Dropping in ----

TEST(GridDragAndDrop, DropsAreSortedIntoSourcesStacksArrangementsAndRefusals)
{
    test::TempFolder folder;
    const QString file = folder.write(QStringLiteral("shot.jpg"), "x");
    QMimeData finderFile;
    finderFile.setUrls({QUrl::fromLocalFile(file)});
    QMimeData gridItems;
    gridItems.setData(GridDragPayload::mimeType, GridDragPayload{dragTabID, QStringLiteral("file:///a/A"),
                                                                 MediaEndpointKind::filesystem, true, std::nullopt}
                                                     .encoded());
    gridItems.setUrls({QUrl::fromLocalFile(file)});

    // Folders open whatever this grid is dragging.
    EXPECT_EQ(gridDnd::dropKind(finderFile, false, std::nullopt), gridDnd::DropKind::openSources);
    EXPECT_EQ(gridDnd::dropKind(finderFile, true, GridDragIntent::stack), gridDnd::DropKind::openSources);
    // Grid items from another grid or tab: this grid drags nothing.
    EXPECT_EQ(gridDnd::dropKind(gridItems, false, std::nullopt), gridDnd::DropKind::refused);
    EXPECT_EQ(gridDnd::dropKind(gridItems, true, std::nullopt), gridDnd::DropKind::refused);
    EXPECT_EQ(gridDnd::dropKind(gridItems, true, GridDragIntent::stack), gridDnd::DropKind::stack);
    EXPECT_EQ(gridDnd::dropKind(gridItems, true, GridDragIntent::arrange), gridDnd::DropKind::arrange);

    EXPECT_EQ(gridDnd::internalDropAction(Qt::CopyAction | Qt::MoveAction), Qt::MoveAction);
    EXPECT_EQ(gridDnd::internalDropAction(Qt::CopyAction), Qt::CopyAction);
}

TEST(GridDragAndDrop, StackTargetsNeedEditingAnUngroupedGridAndAnItemNotDragged)
{
    const DndSectionFixture fixture({"A", "B", "C"});
    MediaGridItemPresentation plain;
    MediaGridItemPresentation stacked;
    stacked.stackBadgeText = QStringLiteral("3");
    const std::vector<BrowserItemID> dragged{fixture.id(0)};

    EXPECT_EQ(gridDnd::stackTarget(true, GridGroupingKey::none, fixture.id(1), &plain, dragged),
              gridDnd::StackTarget{false});
    EXPECT_EQ(gridDnd::stackTarget(true, GridGroupingKey::none, fixture.id(1), &stacked, dragged),
              gridDnd::StackTarget{true});
    EXPECT_FALSE(gridDnd::stackTarget(true, GridGroupingKey::none, fixture.id(0), &plain, dragged));
    EXPECT_FALSE(gridDnd::stackTarget(false, GridGroupingKey::none, fixture.id(1), &plain, dragged));
    EXPECT_FALSE(gridDnd::stackTarget(true, GridGroupingKey::day, fixture.id(1), &plain, dragged));
    EXPECT_FALSE(gridDnd::stackTarget(true, GridGroupingKey::none, std::nullopt, &plain, dragged));
    EXPECT_FALSE(gridDnd::stackTarget(true, GridGroupingKey::none, fixture.id(1), nullptr, dragged));

    const auto refs =
        gridDnd::stackDropRefs({fixture.id(2), BrowserItemID{}, fixture.id(0)}, fixture.id(1), fixture.refs);
    ASSERT_TRUE(refs);
    EXPECT_EQ(refs->draggedRawRefs, (std::vector<QString>{"C", "A"}));
    EXPECT_EQ(refs->targetRawRef, QStringLiteral("B"));
    EXPECT_FALSE(gridDnd::stackDropRefs({fixture.id(0)}, BrowserItemID{}, fixture.refs));
}

TEST(GridDragAndDrop, DraggedItemsSectionIsTheOneSectionAllOfThemLieIn)
{
    using IP = MediaGridEdgeToEdgeLayout::IndexPath;
    EXPECT_EQ(gridDnd::draggedItemsSection({IP{1, 0}, IP{1, 4}}, 2), 1);
    EXPECT_FALSE(gridDnd::draggedItemsSection({IP{0, 0}, IP{1, 4}}, 2));
    EXPECT_FALSE(gridDnd::draggedItemsSection({IP{0, 0}, std::nullopt}, 2));
    EXPECT_FALSE(gridDnd::draggedItemsSection({IP{2, 0}}, 2));
    EXPECT_FALSE(gridDnd::draggedItemsSection({}, 2));
}

TEST(GridDragAndDrop, ArrangePositionsTakeTheNextItemNotDraggedWithinTheDraggedSection)
{
    const DndSectionFixture first({"A", "B", "C", "D"}, QStringLiteral("s0"));
    const DndSectionFixture second({"E", "F"}, QStringLiteral("s1"));
    QHash<BrowserItemID, kestrum::CullableRef> refs = first.refs;
    refs.insert(second.refs);
    const std::vector<BrowserSection> sections{first.section, second.section};
    const std::vector<BrowserItemID> dragged{first.id(1), first.id(2)};
    const std::vector<QString> sectionIDs{"A", "B", "C", "D"};

    struct Case {
        const char* name;
        std::optional<MediaGridEdgeToEdgeLayout::InsertionTarget> target;
        std::optional<int> draggedSection;
        std::optional<gridDnd::ArrangePosition> expected;
    };
    const std::vector<Case> cases{
        {"before the first", MediaGridEdgeToEdgeLayout::InsertionTarget{0, 0, 0}, 0,
         gridDnd::ArrangePosition{{"A", sectionIDs}, 0, 0}},
        {"among the dragged", MediaGridEdgeToEdgeLayout::InsertionTarget{0, 1, 1}, 0,
         gridDnd::ArrangePosition{{"D", sectionIDs}, 1, 0}},
        {"after the last", MediaGridEdgeToEdgeLayout::InsertionTarget{0, 4, 4}, 0,
         gridDnd::ArrangePosition{{std::nullopt, sectionIDs}, 4, 0}},
        {"another section", MediaGridEdgeToEdgeLayout::InsertionTarget{1, 0, 4}, 0, std::nullopt},
        {"no position", std::nullopt, 0, std::nullopt},
        {"dragged across sections", MediaGridEdgeToEdgeLayout::InsertionTarget{0, 0, 0}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridDnd::arrangePosition(c.target, c.draggedSection, sections, false, dragged, refs), c.expected);
    }
}

TEST(GridDragAndDrop, ArrangePositionNeverFallsBetweenTwoShownFilesOfOneItem)
{
    // A's RAW and JPEG, then B's RAW and JPEG; dropping between B's two files.
    const DndSectionFixture fixture({"A", "A", "B", "B"});
    const std::vector<BrowserItemID> dragged{fixture.id(0), fixture.id(1)};
    const auto position = gridDnd::arrangePosition(MediaGridEdgeToEdgeLayout::InsertionTarget{0, 3, 13}, 0,
                                                   {fixture.section}, true, dragged, fixture.refs);
    ASSERT_TRUE(position);
    EXPECT_EQ(position->globalIndex, 12);
    EXPECT_EQ(position->drop.targetID, QStringLiteral("B"));

    // Without separate files the slot stays.
    const auto plain = gridDnd::arrangePosition(MediaGridEdgeToEdgeLayout::InsertionTarget{0, 3, 13}, 0,
                                                {fixture.section}, false, dragged, fixture.refs);
    EXPECT_EQ(plain->globalIndex, 13);
}

TEST(GridDragAndDrop, APendingArrangeDropIsDeliveredOnlyWhenTheDragEndsOverTheGrid)
{
    const GridPendingArrangeDrop pending{QStringLiteral("D"), {"A", "B", "C", "D"}};
    const std::vector<QString> dragged{"B", "C"};

    const auto call = gridDnd::arrangeDropAtEnd(GridDragIntent::arrange, pending, true, dragged);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->draggedPresentationIDs, dragged);
    EXPECT_EQ(call->targetID, QStringLiteral("D"));
    EXPECT_EQ(call->sectionIDs, pending.sectionIDs);

    EXPECT_FALSE(gridDnd::arrangeDropAtEnd(GridDragIntent::arrange, pending, false, dragged));
    EXPECT_FALSE(gridDnd::arrangeDropAtEnd(GridDragIntent::stack, pending, true, dragged));
    EXPECT_FALSE(gridDnd::arrangeDropAtEnd(GridDragIntent::arrange, std::nullopt, true, dragged));
}

// ---- The coordinator's drop handling ----

class MediaGridCollectionCoordinatorDragAndDrop : public testing::Test {
protected:
    void SetUp() override
    {
        preferences = std::make_shared<kestrum::Preferences>(prefsFolder.filePath(QStringLiteral("prefs.json")));
        MediaGridCollection value;
        value.handlers.openDroppedSources = [this](const std::vector<SourceOpenDropItem>& items) {
            openedSources = items;
        };
        value.handlers.autoStackPopoverContent = [this](const AutoStackMode&, std::function<void()> close,
                                                        QWidget* parent) {
            closePopover = std::move(close);
            auto* content = new QLabel(QStringLiteral("auto stack"), parent);
            popoverContents.push_back(content);
            return content;
        };
        coordinator = std::make_unique<MediaGridCollectionCoordinator>(
            value, std::make_shared<MediaGridThumbnailCache>(1 << 20), preferences);
    }

    test::TempFolder prefsFolder;
    std::shared_ptr<kestrum::Preferences> preferences;
    std::unique_ptr<MediaGridCollectionCoordinator> coordinator;
    std::optional<std::vector<SourceOpenDropItem>> openedSources;
    std::function<void()> closePopover;
    std::vector<QPointer<QLabel>> popoverContents;
};

TEST_F(MediaGridCollectionCoordinatorDragAndDrop,
       FoldersDroppedOnTheGridOpenAsSourcesAndGridItemsFromElsewhereAreRefused)
{
    test::TempFolder folder;
    const QString file = folder.write(QStringLiteral("shot.jpg"), "x");
    QMimeData finderFile;
    finderFile.setUrls({QUrl::fromLocalFile(file)});

    EXPECT_EQ(coordinator->validateGridDrop(finderFile, {10, 10}, {}, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_TRUE(coordinator->acceptGridDrop(finderFile, {10, 10}, {}, Qt::CopyAction));
    ASSERT_TRUE(openedSources);
    ASSERT_EQ(openedSources->size(), 1u);
    EXPECT_EQ(QFileInfo(std::get<QUrl>(openedSources->front().value).toLocalFile()).canonicalFilePath(),
              QFileInfo(folder.path()).canonicalFilePath());

    QMimeData otherTab;
    otherTab.setData(GridDragPayload::mimeType, GridDragPayload{QUuid::createUuid(), QStringLiteral("file:///a/A"),
                                                                MediaEndpointKind::filesystem, true, std::nullopt}
                                                    .encoded());
    openedSources.reset();
    EXPECT_EQ(coordinator->validateGridDrop(otherTab, {10, 10}, {}, Qt::CopyAction | Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_FALSE(coordinator->acceptGridDrop(otherTab, {10, 10}, {}, Qt::MoveAction));
    EXPECT_FALSE(openedSources);
}

TEST_F(MediaGridCollectionCoordinatorDragAndDrop, FeedbackGoesToTheLayoutAndTheViewAndIsCleared)
{
    std::unique_ptr<MediaGridCollectionView> view(coordinator->makeView(nullptr));
    MediaGridEdgeToEdgeLayout& layout = view->gridLayout();
    layout.prepare(800, {12});

    coordinator->showDropIndicator(3, 0);
    ASSERT_TRUE(layout.dropIndicator());
    EXPECT_EQ(view->dropIndicatorFrame(), layout.dropIndicatorFrame());
    EXPECT_TRUE(view->dropIndicatorFrame());
    coordinator->hideDropIndicator();
    EXPECT_FALSE(layout.dropIndicator());
    EXPECT_FALSE(view->dropIndicatorFrame());

    coordinator->showInsertionGap(4, 0, 2);
    EXPECT_EQ(layout.insertionGap(), (MediaGridEdgeToEdgeLayout::InsertionGap{4, 0, 2}));
    coordinator->clearInsertionGap(true);
    EXPECT_FALSE(layout.insertionGap());

    coordinator->setDropTarget(MediaGridEdgeToEdgeLayout::IndexPath{0, 5}, true);
    EXPECT_EQ(coordinator->dropTargetIndexPath(), (MediaGridEdgeToEdgeLayout::IndexPath{0, 5}));
    coordinator->handleDragExit({-50, -50});
    EXPECT_FALSE(coordinator->dropTargetIndexPath());

    // A session end clears everything and hands no arrange drop on.
    coordinator->showInsertionGap(4, 0, 2);
    int ended = 0;
    QObject::connect(coordinator.get(), &MediaGridCollectionCoordinator::dragSessionDidEnd, [&] { ++ended; });
    coordinator->endDragSession(QPointF(10, 10));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(layout.insertionGap());
    EXPECT_FALSE(coordinator->pendingArrangeDrop());
    EXPECT_FALSE(coordinator->dragIntent());
}

TEST_F(MediaGridCollectionCoordinatorDragAndDrop, TheAutoStackPopoverShowsBelowItsItemAndReplacesTheLastOne)
{
    std::unique_ptr<MediaGridCollectionView> view(coordinator->makeView(nullptr));
    view->gridLayout().prepare(800, {12});

    // No frame for an item that is not laid out: nothing shown.
    coordinator->showAutoStackPopover(AutoStackMode::global(), MediaGridEdgeToEdgeLayout::IndexPath{0, 40});
    EXPECT_TRUE(popoverContents.empty());

    coordinator->showAutoStackPopover(AutoStackMode::global(), MediaGridEdgeToEdgeLayout::IndexPath{0, 1});
    ASSERT_EQ(popoverContents.size(), 1u);
    QWidget* first = popoverContents[0]->window();
    EXPECT_TRUE(first->isVisible());
    EXPECT_NE(first, view.get());
    // The popup takes its content's size and stays inside the grid's window.
    EXPECT_EQ(first->size(), first->sizeHint());
    EXPECT_TRUE(view->frameGeometry().contains(first->frameGeometry()));

    coordinator->showAutoStackPopover(AutoStackMode::global(), MediaGridEdgeToEdgeLayout::IndexPath{0, 2});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(popoverContents.size(), 2u);
    EXPECT_FALSE(popoverContents[0]);
    ASSERT_TRUE(popoverContents[1]);
    EXPECT_TRUE(popoverContents[1]->window()->isVisible());

    // The content's close action closes its own popover.
    closePopover();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popoverContents[1]);
}
