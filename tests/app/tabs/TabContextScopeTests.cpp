#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/CustomOrderStore.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::tabItem;

namespace {

MediaSourceSelection folderSelection(const QString& path)
{
    return MediaSourceSelection{QStringLiteral("filesystem:%1:recursive=false").arg(path), QStringLiteral("f"), path,
                                MediaSourceSelection::Filesystem{QUrl::fromLocalFile(path), nullptr, false}};
}

MediaSourceSelection ftpSelection(FTPSourceOpenMode mode)
{
    return MediaSourceSelection{QStringLiteral("ftp"), QStringLiteral("Server"), QStringLiteral("/dcim"),
                                MediaSourceSelection::FTP{QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"),
                                                          QStringLiteral("/dcim"), mode, false}};
}

QStringList sortedRawValues(const std::optional<std::unordered_set<kestrum::CullableRef>>& refs)
{
    QStringList result;
    if (refs) {
        for (const auto& ref : *refs)
            result << ref.rawValue;
    }
    result.sort();
    return result;
}

kestrum::CullableRef fileRef(const QString& path)
{
    return kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("fs")}, QUrl::fromLocalFile(path).toString()};
}

} // namespace

TEST(TabContextScope, SourceIdentityKeysNameTheFolderTheOrderIsStoredUnder)
{
    struct Case {
        const char* name;
        std::optional<MediaSourceSelection> selection;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"no source", std::nullopt, std::nullopt},
        {"a folder", folderSelection("/Photos/Trip"), QStringLiteral("/Photos/Trip")},
        {"a folder through a detour", folderSelection("/Photos/Other/../Trip/"), QStringLiteral("/Photos/Trip")},
        {"the whole Photos library", MediaSourceSelection{"photos", "Photos", "", MediaSourceSelection::ApplePhotos{}},
         QStringLiteral("applePhotos:allPhotos")},
        {"a Photos album",
         MediaSourceSelection{"album", "Album", "",
                              MediaSourceSelection::ApplePhotos{{kestrum::ApplePhotosEndpointScope::Album{"A1/L0"}}}},
         QStringLiteral("applePhotos:A1/L0")},
        {"a camera", MediaSourceSelection{"camera", "Camera", "", MediaSourceSelection::Camera{}}, std::nullopt},
        {"an FTP folder", ftpSelection(FTPSourceOpenMode::browseAndWatch),
         QStringLiteral("ftp:6f9619ff-8b86-d011-b42d-00c04fc964ff:/dcim")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TabContext::Options options;
        options.sourceSelection = testCase.selection;
        EXPECT_EQ(TabContext::create(options)->sourceIdentityKey(), testCase.expected);
    }
}

TEST(TabContextScope, ACustomOrderIsStoredPerFolderAndRestored)
{
    test::TempFolder databaseFolder;
    const auto opened = persistence::VantrelDatabase::open(databaseFolder.filePath("Vantrel.db"), false);
    persistence::CustomOrderStore store(opened.database);

    test::FolderTab first({"a.jpg", "b.jpg", "c.jpg"});
    TabContext& tab = *first.tab;
    const QString raw = first.ref("c.jpg").rawValue;
    tab.setCustomOrderPositions({{first.ref("c.jpg").rawValue, 0},
                                 {first.ref("a.jpg").rawValue, 1},
                                 {first.ref("b.jpg").rawValue, 2},
                                 {QStringLiteral("file:///elsewhere/gone.jpg"), 3}});
    const auto entries = tab.customOrderEntries();
    EXPECT_EQ(entries.size(), 3u) << "entries without a loaded item are left out";
    for (const auto& entry : entries)
        EXPECT_TRUE(entry.first.startsWith(QLatin1Char('/'))) << "file items are stored by path";
    store.saveCustomOrders(entries, *tab.sourceIdentityKey());

    // The same folder opened again (a new tab, a new session) gets its order.
    test::FolderTab reopened({});
    reopened.tab->setSourceSelection(folderSelection(first.folder.path()));
    reopened.tab->replaceSourceSnapshots(first.session->cullables(), first.session->cullables(), {}, std::nullopt);
    const auto stored = store.fetchCustomOrders(*reopened.tab->sourceIdentityKey());
    reopened.tab->applyStoredCustomOrder(stored);
    EXPECT_TRUE(reopened.tab->isCustomOrderActive());
    EXPECT_EQ(reopened.tab->sortBeforeCustomOrder(), reopened.tab->cullableQuery().sort);
    EXPECT_EQ(test::names(reopened.tab->browserStore().snapshot()->snapshots()),
              (QStringList{first.ref("c.jpg").rawValue, first.ref("a.jpg").rawValue, first.ref("b.jpg").rawValue}));

    // Another folder has no order of its own.
    test::FolderTab other({"a.jpg"});
    EXPECT_TRUE(store.fetchCustomOrders(*other.tab->sourceIdentityKey()).isEmpty());
}

TEST(TabContextScope, AStoredOrderMatchingNoItemLeavesTheSort)
{
    test::FolderTab shown({"a.jpg", "b.jpg"});
    QSignalSpy active(shown.tab.get(), &TabContext::isCustomOrderActiveChanged);
    shown.tab->applyStoredCustomOrder({});
    shown.tab->applyStoredCustomOrder({{QStringLiteral("/renamed/elsewhere.jpg"), 0}});
    EXPECT_FALSE(shown.tab->isCustomOrderActive());
    EXPECT_EQ(active.count(), 0);
    EXPECT_TRUE(shown.tab->customOrderPositions().isEmpty());

    // Raw refs (of items that are no files) are matched as they are.
    shown.tab->applyStoredCustomOrder({{shown.ref("b.jpg").rawValue, 0}});
    EXPECT_TRUE(shown.tab->isCustomOrderActive());
}

TEST(TabContextScope, WatchNewOnlyTabsShowOnlyNarrowedArrivals)
{
    TabContext::Options options;
    options.sourceSelection = ftpSelection(FTPSourceOpenMode::watchNewOnly);
    const auto tab = TabContext::create(options);
    test::showItems(*tab, {"a", "b", "c"});
    QSignalSpy query(tab.get(), &TabContext::cullableQueryChanged);

    tab->resetNarrowing();
    EXPECT_EQ(tab->cullableQuery().narrowingRefs, std::unordered_set<kestrum::CullableRef>{});
    EXPECT_TRUE(tab->scopedSourceSnapshots().empty());
    tab->addNarrowingRefs({tabItem("b").cullable.ref, tabItem("c").cullable.ref});
    EXPECT_EQ(test::names(tab->scopedSourceSnapshots()), (QStringList{"b", "c"}));
    tab->intersectNarrowingRefs({tabItem("a").cullable.ref, tabItem("c").cullable.ref});
    EXPECT_EQ(sortedRawValues(tab->cullableQuery().narrowingRefs), QStringList{"c"});
    tab->intersectNarrowingRefs({tabItem("a").cullable.ref, tabItem("c").cullable.ref});
    EXPECT_EQ(query.count(), 4) << "every narrowing operation notifies";

    // The same operations do nothing on another tab.
    const auto browsing = TabContext::create();
    test::showItems(*browsing, {"a", "b"});
    browsing->resetNarrowing();
    browsing->addNarrowingRefs({tabItem("a").cullable.ref});
    EXPECT_FALSE(browsing->cullableQuery().narrowingRefs);
    EXPECT_EQ(browsing->scopedSourceSnapshots().size(), 2u);
}

TEST(TabContextScope, IngestDestinationsNarrowToFilesDirectlyInTheDestination)
{
    test::TempFolder destination;
    QDir(destination.path()).mkpath("2024-05-01");
    const QString link = destination.filePath("via-link");
    ASSERT_TRUE(QFile::link(destination.path(), link));
    const auto tab = TabContext::create();
    tab->setIsIngestDestination(true);
    tab->setIngestDestinationFolderURL(QUrl::fromLocalFile(link));

    tab->addIngestedRefsToNarrowing({fileRef(destination.filePath("new.jpg")),
                                     fileRef(destination.filePath("2024-05-01/dated.jpg")),
                                     kestrum::CullableRef{kestrum::MediaEndpointID{"photos"}, "photos:asset/1"}});
    EXPECT_EQ(sortedRawValues(tab->cullableQuery().narrowingRefs),
              QStringList{QUrl::fromLocalFile(destination.filePath("new.jpg")).toString()});

    // Without a destination folder every ingested item counts.
    tab->setIngestDestinationFolderURL(std::nullopt);
    tab->narrowToIngestedItems({tabItem("x"), tabItem("y")});
    EXPECT_EQ(sortedRawValues(tab->cullableQuery().narrowingRefs), (QStringList{"x", "y"}));

    // A tab that is no ingest destination is left alone.
    const auto other = TabContext::create();
    other->narrowToIngestedItems({tabItem("x")});
    EXPECT_FALSE(other->cullableQuery().narrowingRefs);
}

TEST(TabContextScope, ANewFileInfoTargetCancelsTheRunningLoad)
{
    const auto tab = TabContext::create();
    const TabTaskHandle first = TabTask::make();
    tab->setFileInfoHydrationTarget(first, QStringLiteral("a"));
    tab->setFileInfoFullMetadataRequiredRef(QStringLiteral("a"));
    const TabTaskHandle second = TabTask::make();
    tab->setFileInfoHydrationTarget(second, QStringLiteral("a"));
    EXPECT_TRUE(first->isCancelled()) << "even for the same item";
    EXPECT_EQ(tab->fileInfoHydrationTask(), second);
    EXPECT_EQ(tab->fileInfoFullMetadataRequiredRef(), QStringLiteral("a"));
    tab->setFileInfoHydrationTarget(nullptr, QStringLiteral("b"));
    EXPECT_TRUE(second->isCancelled());
    EXPECT_FALSE(tab->fileInfoFullMetadataRequiredRef());
}

TEST(TabContextScope, StatisticsFollowTheNarrowingOfIngestDestinations)
{
    test::FolderTab shown({"a.jpg", "b.jpg", "c.jpg"});
    TabContext& tab = *shown.tab;
    EXPECT_EQ(tab.scopedStatisticsRequest()(*shown.session).totalItems, 3) << "a tab without narrowing";

    tab.setIsIngestDestination(true);
    tab.narrowToIngestedItems({*tab.browserStore().sourceSnapshot(shown.ref("b.jpg"))});
    EXPECT_EQ(tab.scopedStatisticsRequest()(*shown.session).totalItems, 1);
}
