#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/query/FilterConfig.h"
#include "Kestrum/query/FilterPredicate.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/culling/DeletionActionCoordinator.h"
#include "app/rename/CodeReplacementStore.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/records/IPTCTemplateRecord.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// Gives the tab a folder source with a live session over an empty folder.
void openEmptyFolder(TabContext& tab, const test::TempFolder& folder)
{
    const test::FolderRuntime runtime = test::folderRuntime(folder.path());
    tab.setSourceContext(runtime.context());
    tab.setMediaSession(runtime.session);
}

kestrum::FilterPredicate ratingAtLeast(int rating)
{
    return kestrum::FilterPredicate::rating(kestrum::Comparison::gte, rating);
}

} // namespace

TEST(DeletionTexts, ScopeTextsFollowTheCountAndTheSource)
{
    using Scope = DeletionActionCoordinator::Scope;
    struct Case {
        Scope scope;
        int count;
        bool camera;
        const char* expected;
    };
    const Case cases[] = {
        {Scope::selectedItems, 1, false, "This action affects the selected item."},
        {Scope::selectedItems, 2, false, "This action affects the selected items."},
        {Scope::focusedItem, 1, false, "This action affects the focused item."},
        {Scope::item, 1, false, "This action affects this item."},
        {Scope::allRejected, 3, false, "This action affects all rejected items in this tab."},
        {Scope::selectedItems, 1, true, "The selected item and its associated files will be permanently deleted."},
        {Scope::selectedItems, 2, true, "The selected items and their associated files will be permanently deleted."},
        {Scope::focusedItem, 1, true, "The focused item and its associated files will be permanently deleted."},
        {Scope::item, 1, true, "This item and its associated files will be permanently deleted."},
        {Scope::allRejected, 4, true, "All rejected items and their associated files will be permanently deleted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DeletionActionCoordinator::informativeText(c.scope, c.count, c.camera),
                  QString::fromUtf8(c.expected));
    }
}

TEST(ToolbarFilterCommands, TheSameQuickFilterTwiceSwitchesItOff)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    // Without an open source the key is not handled.
    EXPECT_FALSE(state.toggleToolbarFilter(ratingAtLeast(3), AppState::toolbarRatingTag));
    EXPECT_TRUE(tab->cullableQuery().filter.groups.empty());

    test::TempFolder folder;
    openEmptyFolder(*tab, folder);
    EXPECT_TRUE(state.toggleToolbarFilter(ratingAtLeast(3), AppState::toolbarRatingTag));
    const auto group = tab->cullableQuery().filter.groupWithTag(AppState::toolbarRatingTag);
    ASSERT_TRUE(group);

    // Another rating replaces the predicate in place, keeping the group.
    EXPECT_TRUE(state.toggleToolbarFilter(ratingAtLeast(4), AppState::toolbarRatingTag));
    const auto replaced = tab->cullableQuery().filter.groupWithTag(AppState::toolbarRatingTag);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->id, group->id);
    EXPECT_EQ(replaced->predicates, std::vector<kestrum::FilterPredicate>{ratingAtLeast(4)});

    EXPECT_TRUE(state.toggleToolbarFilter(ratingAtLeast(4), AppState::toolbarRatingTag));
    EXPECT_FALSE(tab->cullableQuery().filter.groupWithTag(AppState::toolbarRatingTag));
}

TEST(ToolbarFilterCommands, ClearingRatingLeavesOtherFlagFilters)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    test::TempFolder folder;
    openEmptyFolder(*tab, folder);
    EXPECT_FALSE(state.clearRatingFilter());

    state.toggleToolbarFilter(kestrum::FilterPredicate::rejected(), AppState::toolbarFlagTag);
    state.toggleToolbarFilter(ratingAtLeast(2), AppState::toolbarRatingTag);
    EXPECT_TRUE(state.clearRatingFilter());
    EXPECT_FALSE(tab->cullableQuery().filter.groupWithTag(AppState::toolbarRatingTag));
    EXPECT_FALSE(tab->cullableQuery().filter.groupWithTag(AppState::toolbarFlagTag));

    state.toggleToolbarFilter(kestrum::FilterPredicate::flagged(), AppState::toolbarFlagTag);
    EXPECT_FALSE(state.clearRatingFilter());
    EXPECT_TRUE(tab->cullableQuery().filter.groupWithTag(AppState::toolbarFlagTag));

    // Clearing everything also removes groups nobody tagged.
    kestrum::FilterConfig filter = tab->cullableQuery().filter;
    filter.setPredicates({kestrum::FilterPredicate::hasGPS()}, QStringLiteral("preset"));
    tab->setCullableQuery(filter, tab->cullableQuery().sort, std::nullopt);
    EXPECT_FALSE(state.clearToolbarFilterGroup(AppState::toolbarColorLabelTag));
    EXPECT_TRUE(state.clearAllFilters());
    EXPECT_TRUE(tab->cullableQuery().filter.isEmpty());
    EXPECT_FALSE(state.clearAllFilters());
}

TEST(SortCommands, AHeaderSetsKeyThenOrderAndLeavesTheManualArrangement)
{
    AppStateFixture fixture;
    // New tabs sort by the default key of the preferences; another one here.
    fixture.preferences->setValue(QStringLiteral("browser.defaultSortKey"), QStringLiteral("captureDate"));
    AppState& state = fixture.state();
    const auto tab = state.tabManager().currentTab();
    tab->setIsCustomOrderActive(true);
    QSignalSpy queryChanges(tab.get(), &TabContext::cullableQueryChanged);

    state.setSort(kestrum::SortKey::fileName, kestrum::SortOrder::descending, tab);
    EXPECT_FALSE(tab->isCustomOrderActive());
    EXPECT_EQ(queryChanges.count(), 2);
    EXPECT_EQ(tab->cullableQuery().sort.key, kestrum::SortKey::fileName);
    EXPECT_EQ(tab->cullableQuery().sort.order, kestrum::SortOrder::descending);

    // The toolbar's menu keeps the order.
    state.setSort(kestrum::SortKey::rating, std::nullopt, tab);
    EXPECT_EQ(tab->cullableQuery().sort.order, kestrum::SortOrder::descending);

    const kestrum::CullableQuery before = tab->cullableQuery();
    state.toggleSortOrder(tab);
    EXPECT_EQ(tab->cullableQuery().sort.order, kestrum::SortOrder::ascending);
    state.toggleSortOrder(tab);
    EXPECT_EQ(tab->cullableQuery(), before);
}

namespace {

class TemplateRecordingMetadataCoordinator final : public MetadataActionCoordinator {
public:
    bool applyTemplate(const persistence::IPTCTemplateRecord& iptcTemplate,
                       const std::vector<kestrum::SessionCullable>&, const std::shared_ptr<TabContext>& tab,
                       const CodeReplacementConfiguration& codeReplacements, TabRefreshCallback refresh) override
    {
        appliedTemplateNames << iptcTemplate.name;
        tabs.push_back(tab);
        configurations.push_back(codeReplacements);
        hadRefresh = bool(refresh);
        return true;
    }
    QStringList appliedTemplateNames;
    std::vector<std::shared_ptr<TabContext>> tabs;
    std::vector<CodeReplacementConfiguration> configurations;
    bool hadRefresh = false;
};

} // namespace

TEST(IPTCTemplateCommands, ApplyingATemplateHandsTheCurrentTabAndTheCodeReplacementsToTheCoordinator)
{
    AppStateFixture fixture;
    auto metadata = std::make_shared<TemplateRecordingMetadataCoordinator>();
    fixture.dependencies.metadataActionCoordinator = metadata;
    fixture.preferences->setValue(CodeReplacementStore::delimiterKey, QStringLiteral("#"));
    fixture.preferences->setValue(CodeReplacementStore::inlineAddsTrailingSpaceKey, true);
    AppState& state = fixture.state();
    state.codeReplacementStore().reload();

    persistence::IPTCTemplateRecord iptcTemplate;
    iptcTemplate.name = QStringLiteral("Match day");
    EXPECT_TRUE(state.applyIPTCTemplate(iptcTemplate));
    ASSERT_EQ(metadata->appliedTemplateNames, QStringList{QStringLiteral("Match day")});
    EXPECT_EQ(metadata->tabs.front(), state.tabManager().currentTab());
    EXPECT_TRUE(metadata->hadRefresh);
    const CodeReplacementConfiguration& configuration = metadata->configurations.front();
    EXPECT_EQ(configuration.delimiter, QStringLiteral("#"));
    EXPECT_TRUE(configuration.requiresClosingDelimiter);
    EXPECT_TRUE(configuration.addsTrailingSpace);
    EXPECT_TRUE(configuration.tables.empty());
}
