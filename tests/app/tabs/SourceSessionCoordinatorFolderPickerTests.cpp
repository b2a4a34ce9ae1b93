#include "Kestrum/model/ScopedURL.h"
#include "app/tabs/FolderPicker.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/records/RecentFolderRecord.h"
#include "tests/app/support/SourceSessionFixture.h"

using namespace vantrel;
using vantrel::test::SourceSessionFixture;

namespace {

// The picker's requests and the openings it leads to.
struct PickerRecorder {
    std::vector<FolderPickerRequest> requests;
    std::vector<std::pair<MediaSourceSelection, bool>> openings;
    std::optional<ChosenFolder> answer;

    void attach(SourceSessionFixture& f)
    {
        f.coordinator.setFolderChooser([this](const FolderPickerRequest& request) {
            requests.push_back(request);
            return answer;
        });
        f.context.requestSourceOpening = [this](const MediaSourceSelection& selection, bool inNewTab,
                                                const std::optional<QUrl>&, std::function<void()> done) {
            openings.emplace_back(selection, inNewTab);
            done();
        };
    }
};

} // namespace

// A chosen folder opens in the current tab under one identifier, also when
// it was given with parent-directory components.
TEST(SourceSessionFolderPicker, AChosenFolderOpensStandardizedInTheCurrentTab)
{
    SourceSessionFixture f;
    PickerRecorder picker;
    picker.attach(f);
    QDir().mkpath(f.root.filePath("Card/DCIM"));
    QDir().mkpath(f.root.filePath("Card/MISC"));
    const QString dcim = QDir::cleanPath(f.root.filePath("Card/DCIM"));
    picker.answer = ChosenFolder{QUrl::fromLocalFile(f.root.filePath("Card/MISC/../DCIM")), false};
    bool done = false;
    f.coordinator.chooseFolderToLoad(false, f.context, [&] { done = true; });
    EXPECT_TRUE(done);
    ASSERT_EQ(picker.openings.size(), 1u);
    const auto& [selection, inNewTab] = picker.openings.front();
    EXPECT_FALSE(inNewTab);
    EXPECT_EQ(selection.id, "filesystem:" + dcim + ":recursive=false");
    EXPECT_EQ(selection.title, QStringLiteral("DCIM"));
    EXPECT_EQ(selection.displayPath, dcim);
    const auto& folder = std::get<MediaSourceSelection::Filesystem>(selection.source);
    ASSERT_TRUE(folder.securityScopedRoot);
    EXPECT_TRUE(folder.securityScopedRoot->bookmarkData());
    EXPECT_EQ(folder.securityScopedRoot->accessMode(), kestrum::ScopedURL::AccessMode::direct);

    // The check box of the picker decides the recursion.
    picker.answer->includesSubfolders = true;
    f.coordinator.chooseFolderToLoad(false, f.context);
    ASSERT_EQ(picker.openings.size(), 2u);
    EXPECT_EQ(picker.openings.back().first.id, "filesystem:" + dcim + ":recursive=true");
}

TEST(SourceSessionFolderPicker, TheRequestNamesTheKindOfLoad)
{
    SourceSessionFixture f;
    PickerRecorder picker;
    picker.attach(f);
    f.coordinator.chooseFolderToLoad(false, f.context);
    f.coordinator.chooseFolderToLoad(true, f.context);
    ASSERT_EQ(picker.requests.size(), 2u);
    EXPECT_EQ(picker.requests[0].prompt, QStringLiteral("Open"));
    EXPECT_EQ(picker.requests[0].message, QStringLiteral("Choose a folder to load."));
    EXPECT_FALSE(picker.requests[0].includesSubfolders);
    EXPECT_EQ(picker.requests[1].prompt, QStringLiteral("Open"));
    EXPECT_EQ(picker.requests[1].message, QStringLiteral("Choose a folder to load recursively."));
    EXPECT_TRUE(picker.requests[1].includesSubfolders);
    EXPECT_TRUE(picker.openings.empty()) << "a cancelled picker opens nothing";
}

// A folder that cannot be bookmarked empties the current tab, which shows
// why; nothing is opened.
TEST(SourceSessionFolderPicker, AFolderWithoutBookmarkShowsTheErrorInTheCurrentTab)
{
    SourceSessionFixture f;
    PickerRecorder picker;
    picker.attach(f);
    const auto tab = f.open(f.folder("Shown", {"a.jpg"}));
    ASSERT_TRUE(tab);
    picker.answer = ChosenFolder{QUrl::fromLocalFile(f.root.filePath("Missing")), false};
    f.coordinator.chooseFolderToLoad(false, f.context);
    EXPECT_TRUE(picker.openings.empty());
    EXPECT_FALSE(tab->sourceSelection());
    ASSERT_TRUE(tab->errorMessage());
    EXPECT_FALSE(tab->errorMessage()->isEmpty());
    EXPECT_FALSE(tab->isLoading());
}

TEST(SourceSessionFolderPicker, ARecentFolderNeedsTheDatabase)
{
    SourceSessionFixture f;
    PickerRecorder picker;
    picker.attach(f);
    persistence::RecentFolderRecord record;
    record.path = f.root.path();
    bool done = false;
    f.coordinator.openRecentFolder(record, f.context, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(picker.openings.empty());
}

// A destination opens with its subfolders in a new tab; keeping the selected
// tab selects it again afterwards.
TEST(SourceSessionFolderPicker, ADestinationOpensInANewTab)
{
    SourceSessionFixture f;
    f.context.requestSourceOpening = [&](const MediaSourceSelection& selection, bool inNewTab,
                                         const std::optional<QUrl>&, std::function<void()> done) {
        f.coordinator.openSelection(selection, inNewTab, f.context, [done](std::shared_ptr<TabContext>) { done(); });
    };
    const auto shown = f.open(f.folder("Shown", {"a.jpg"}));
    ASSERT_TRUE(shown);
    f.folder("Output/Day1", {"b.jpg"});
    f.folder("Output", {"c.jpg"});
    auto destination =
        std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(f.root.filePath("Output/.")), std::nullopt,
                                                   false, std::nullopt, kestrum::ScopedURL::AccessMode::direct);
    bool done = false;
    SourceSessionCoordinator::openFolderInNewTab(destination, true, f.context, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    ASSERT_EQ(f.tabManager.tabs().size(), 2u);
    const auto opened = f.tabManager.tabs().back();
    EXPECT_EQ(opened->sourceSelection()->id,
              "filesystem:" + QDir::cleanPath(f.root.filePath("Output")) + ":recursive=true");
    EXPECT_EQ(vantrel::test::shownItemCount(*opened), 2) << "subfolders included";
    EXPECT_EQ(f.tabManager.selectedTabID(), shown->id());
}
