#include "app/browser/ClientSelectionManagerView.h"
#include "app/browser/ClientSelectionView.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/TabItems.h"
#include "tests/support/TestSupport.h"

#include "Kestrum/core/Preferences.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::names;
using vantrel::test::showItems;

namespace {

struct ClientSelectionFixture : ::testing::Test {
    test::TempFolder folder;
    std::shared_ptr<kestrum::Preferences> store =
        std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")));
    WorkspacePreferences preferences{store};
    std::shared_ptr<TabContext> tab = TabContext::create();

    QStringList shownRefs() const
    {
        QStringList refs;
        for (const auto& presentation : tab->browserStore().snapshot()->presentations())
            refs << presentation.snapshot.cullable.ref.rawValue;
        return refs;
    }
    QSet<QString> selected() const { return tab->browserStore().selectedRawRefsCache(); }
};

QString labelText(const QWidget& view, const char* name)
{
    const auto* label = view.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

TEST_F(ClientSelectionFixture, SelectMatchesPreviewsKeepsTheNumberingAndClearUndoesIt)
{
    showItems(*tab, {"IMG_1", "IMG_10", "IMG_2", "IMG_3"});
    ClientSelectionView view(preferences, tab);
    auto* select = view.findChild<QPushButton*>(QStringLiteral("selectMatches"));
    EXPECT_FALSE(select->isEnabled()) << "nothing to select yet";
    EXPECT_EQ(labelText(view, "status"), "No entries");

    view.setQueryText(QStringLiteral("IMG_3.jpg\nimg_1"));
    EXPECT_EQ(labelText(view, "status"), "2 of 2 matched");
    EXPECT_TRUE(select->isEnabled());
    view.selectMatches();
    EXPECT_TRUE(tab->isClientSelectionPreviewActive());
    EXPECT_EQ(tab->clientSelectionReferenceRefs(), (QStringList{"IMG_1", "IMG_10", "IMG_2", "IMG_3"}));
    EXPECT_EQ(selected(), (QSet<QString>{"IMG_1", "IMG_3"})) << "IMG_10 is not a pick";
    EXPECT_EQ(tab->browserStore().selectionAnchorRawRefCache(), "IMG_1") << "first match in reference order";
    EXPECT_EQ(shownRefs().size(), 4) << "without the filter the grid keeps every entry";

    // The option only takes effect with the next "Select Matches".
    view.setShowMatchesOnly(true);
    EXPECT_EQ(shownRefs().size(), 4);
    view.selectMatches();
    EXPECT_EQ(shownRefs(), (QStringList{"IMG_1", "IMG_3"}));

    // Numbers still name positions of the frozen reference list.
    view.setMode(ClientSelectionMode::visibleNumbers);
    view.setQueryText(QStringLiteral("2"));
    EXPECT_EQ(view.currentMatch().matchedRawRefs, QStringList{"IMG_10"});

    view.clear();
    EXPECT_FALSE(tab->isClientSelectionPreviewActive());
    EXPECT_TRUE(tab->clientSelectionReferenceRefs().isEmpty());
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(shownRefs().size(), 4);
    EXPECT_TRUE(view.queryText().isEmpty());
    EXPECT_EQ(view.mode(), ClientSelectionMode::filenames);
    EXPECT_FALSE(view.showMatchesOnly());
}

TEST_F(ClientSelectionFixture, ReportsEntriesThatMatchNothingOrSeveralItems)
{
    showItems(*tab, {"IMG_1", "IMG_10", "Beach 1", "Beach 2"});
    ClientSelectionView view(preferences, tab);
    view.setQueryText(QStringLiteral("IMG_7, beach\nIMG_10"));
    EXPECT_EQ(labelText(view, "status"), "3 of 3 matched") << "beach finds two items";
    EXPECT_EQ(view.currentMatch().matchedRawRefs, (QStringList{"IMG_10", "Beach 1", "Beach 2"}));
    const QString report = labelText(view, "report");
    EXPECT_TRUE(report.contains("No match: IMG_7")) << report.toStdString();
    EXPECT_TRUE(report.contains("More than one match: beach")) << report.toStdString();

    // The image-number toggle writes the preference at once.
    view.findChild<QCheckBox*>(QStringLiteral("showImageNumbers"))->setChecked(true);
    EXPECT_TRUE(preferences.showGridImageNumbers());
}

TEST_F(ClientSelectionFixture, DroppedFilesBecomeLinesAndASourceChangeStartsAfresh)
{
    showItems(*tab, {"IMG_5", "IMG_6"});
    ClientSelectionView view(preferences, tab);
    view.setMode(ClientSelectionMode::visibleNumbers);
    view.setQueryText(QStringLiteral("a, b\n\n c \r\n"));
    EXPECT_FALSE(view.addDroppedFiles({QUrl(QStringLiteral("file:///"))})) << "no usable name";
    EXPECT_EQ(view.mode(), ClientSelectionMode::visibleNumbers);

    EXPECT_TRUE(view.addDroppedFiles(
        {QUrl::fromLocalFile(QStringLiteral("/card/IMG_5.CR3")), QUrl::fromLocalFile(QStringLiteral("/x/IMG_6.jpg"))}));
    EXPECT_EQ(view.queryText(), "a, b\nc\nIMG_5\nIMG_6");
    EXPECT_EQ(view.mode(), ClientSelectionMode::filenames);

    view.setShowMatchesOnly(true);
    view.selectMatches();
    ASSERT_TRUE(tab->isClientSelectionPreviewActive());
    tab->setSourceSelection(MediaSourceSelection{QStringLiteral("filesystem:/other:recursive=false"),
                                                 QStringLiteral("other"), QStringLiteral("/other"),
                                                 MediaSourceSelection::Filesystem{}});
    EXPECT_FALSE(tab->isClientSelectionPreviewActive());
    EXPECT_TRUE(view.queryText().isEmpty());
    EXPECT_FALSE(view.showMatchesOnly());
    EXPECT_EQ(selected(), (QSet<QString>{"IMG_5", "IMG_6"})) << "the selection made stays";
}

TEST_F(ClientSelectionFixture, WindowFollowsTheCurrentTabAndLeavesItWithoutPreview)
{
    vantrel::test::FolderTab open({QStringLiteral("DSC_1.jpg"), QStringLiteral("DSC_2.jpg")});
    std::shared_ptr<TabContext> empty = TabContext::create();
    TabManager tabs(store, {open.tab, empty});
    tabs.setSelectedTabID(open.tab->id());

    ClientSelectionManagerView window(tabs, preferences);
    window.show();
    ASSERT_NE(window.panel(), nullptr);
    window.panel()->setQueryText(QStringLiteral("DSC_2"));
    window.panel()->setShowMatchesOnly(true);
    window.panel()->selectMatches();
    ASSERT_TRUE(open.tab->isClientSelectionPreviewActive());
    EXPECT_EQ(open.tab->browserStore().snapshot()->presentations().size(), 1u);

    // A tab without a source: the first tab's grid returns to normal.
    tabs.setSelectedTabID(empty->id());
    EXPECT_FALSE(open.tab->isClientSelectionPreviewActive());
    EXPECT_EQ(open.tab->browserStore().snapshot()->presentations().size(), 2u);
    EXPECT_EQ(window.panel(), nullptr);
    EXPECT_EQ(labelText(window, "noActiveTab"), "No active tab");

    // Back again: a fresh panel; closing the window ends the preview only.
    tabs.setSelectedTabID(open.tab->id());
    ASSERT_NE(window.panel(), nullptr);
    EXPECT_TRUE(window.panel()->queryText().isEmpty());
    window.panel()->setQueryText(QStringLiteral("DSC_1"));
    window.panel()->selectMatches();
    ASSERT_TRUE(open.tab->isClientSelectionPreviewActive());
    const QSet<QString> selection = open.tab->browserStore().selectedRawRefsCache();
    EXPECT_EQ(selection.size(), 1);
    window.close();
    EXPECT_FALSE(open.tab->isClientSelectionPreviewActive());
    EXPECT_EQ(open.tab->browserStore().selectedRawRefsCache(), selection);
}
