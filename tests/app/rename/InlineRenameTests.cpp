#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCollectionView.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/WorkspaceView.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;

namespace {

// A folder shown in the workspace's current tab through a live session: a
// JPEG with its XMP sidecar, a RAW + JPEG pair and a JPEG whose name is
// taken by nothing else.
class RenameWorkspace {
public:
    RenameWorkspace()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (const char* name : {"IMG_1.jpg", "DSC_2.jpg", "taken.jpg"})
            EXPECT_TRUE(image.save(folder.filePath(QString::fromUtf8(name)), "JPEG"));
        folder.write(QStringLiteral("IMG_1.xmp"), "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>");
        folder.write(QStringLiteral("DSC_2.CR2"), "raw");

        AppState& state = fixture.state();
        tab = state.tabManager().currentTab();
        const test::FolderRuntime runtime = test::folderRuntime(folder.path());
        tab->setSourceSelection(runtime.selection);
        tab->setSourceContext(runtime.context());
        tab->setMediaSession(runtime.session);
        const auto items = runtime.session->loadCullables();
        tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
        tab->setStatistics(runtime.session->statistics());

        view = std::make_unique<WorkspaceView>(state);
        view->resize(1400, 800);
        view->show();
        QApplication::processEvents();
        grid = view->findChild<MediaGridCollectionView*>();
    }

    // The files of the folder, sorted.
    QStringList files() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    }

    // The shown titles of the tab's cells, sorted.
    QStringList titles() const
    {
        QStringList result;
        for (const MediaGridItemPresentation& presentation : tab->browserStore().snapshot()->presentations())
            result << presentation.title;
        result.sort(Qt::CaseInsensitive);
        return result;
    }

    // Selects the item named `baseName`, presses Return in the grid, types
    // `newName` into the editor that opens and presses Return there.
    void renameInGrid(const QString& baseName, const QString& newName)
    {
        std::optional<QString> rawRef;
        for (const kestrum::SessionCullable& item : tab->browserStore().snapshot()->snapshots()) {
            if (item.cullable.baseName == baseName)
                rawRef = item.cullable.ref.rawValue;
        }
        ASSERT_TRUE(rawRef) << baseName.toStdString();
        tab->selectRawRefs({*rawRef}, *rawRef);
        // The grid takes the tab's selection on its next update.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto selection = grid->selectionIndexPaths();
            const MediaGridCellItem* cell = selection.size() == 1 ? grid->item(*selection.begin()) : nullptr;
            return cell && cell->presentation() && cell->presentation()->snapshot.cullable.baseName == baseName;
        }));
        grid->keyboardCursor = *grid->selectionIndexPaths().begin();
        editedCell = grid->item(*grid->keyboardCursor);
        ASSERT_TRUE(editedCell);

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        editor = grid->renameEditor();
        ASSERT_TRUE(editor && editor->isVisible());
        ASSERT_EQ(editor->text(), baseName);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, newName);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Whether the rename has run to its end.
    bool settled() const { return !tab->isRenaming(); }

    test::TempFolder folder;
    AppStateFixture fixture;
    std::shared_ptr<TabContext> tab;
    std::unique_ptr<WorkspaceView> view;
    MediaGridCollectionView* grid = nullptr;
    QPointer<MediaGridCellItem> editedCell;
    QPointer<QLineEdit> editor;
};

} // namespace

TEST(InlineRename, ReturnRenamesEveryFileOfTheItemAndTheGridShowsTheNewName)
{
    struct Case {
        const char* baseName;
        const char* newName;
        QStringList renamedFiles;
        QStringList oldFiles;
    };
    const Case cases[] = {
        {"IMG_1", "Sunset", {"Sunset.jpg", "Sunset.xmp"}, {"IMG_1.jpg", "IMG_1.xmp"}},
        {"DSC_2", "Pair", {"Pair.CR2", "Pair.jpg"}, {"DSC_2.CR2", "DSC_2.jpg"}},
    };
    RenameWorkspace workspace;
    ASSERT_TRUE(workspace.grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseName);
        workspace.renameInGrid(QString::fromUtf8(c.baseName), QString::fromUtf8(c.newName));
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_FALSE(workspace.editor->isVisible()) << "Return ends the edit";
        EXPECT_FALSE(workspace.editedCell && workspace.editedCell->isRenaming());

        ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.settled(); }, 10000));
        const QStringList files = workspace.files();
        for (const QString& name : c.renamedFiles)
            EXPECT_TRUE(files.contains(name)) << name.toStdString() << " in " << files.join(' ').toStdString();
        for (const QString& name : c.oldFiles)
            EXPECT_FALSE(files.contains(name)) << name.toStdString();
        EXPECT_TRUE(workspace.titles().contains(QString::fromUtf8(c.newName)))
            << workspace.titles().join(' ').toStdString();
        EXPECT_FALSE(workspace.titles().contains(QString::fromUtf8(c.baseName)));

        // The renamed item stays selected, its cell shows the new name and
        // the Return that ended the edit did not open it again.
        const auto selected = workspace.tab->browserStore().selectedSnapshotsCache();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected.front().cullable.baseName, QString::fromUtf8(c.newName));
        ASSERT_EQ(workspace.grid->selectionIndexPaths().size(), 1u);
        MediaGridCellItem* cell = workspace.grid->item(*workspace.grid->selectionIndexPaths().begin());
        ASSERT_TRUE(cell);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cell->nameText() == QString::fromUtf8(c.newName); }))
            << cell->nameText().toStdString();
        EXPECT_FALSE(cell->isRenaming());
        EXPECT_FALSE(workspace.editor->isVisible());
    }
    EXPECT_TRUE(workspace.fixture.alerts->requests.empty());
    EXPECT_EQ(workspace.files(), (QStringList{"Pair.CR2", "Pair.jpg", "Sunset.jpg", "Sunset.xmp", "taken.jpg"}));
}

TEST(InlineRename, ANameThatCannotBeTakenRenamesNothing)
{
    struct Case {
        const char* name;
        QString newName;
        // Failed items are reported; an item skipped because its name is
        // taken is not an error.
        bool reportsFailure;
    };
    const Case cases[] = {
        {"taken by another item", QStringLiteral("taken"), false},
        {"too long for the file system", QString(300, QLatin1Char('x')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenameWorkspace workspace;
        ASSERT_TRUE(workspace.grid);
        const QStringList before = workspace.files();
        const QStringList titlesBefore = workspace.titles();

        workspace.renameInGrid(QStringLiteral("IMG_1"), c.newName);
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_FALSE(workspace.editor->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.settled(); }, 10000));
        QApplication::processEvents();

        EXPECT_EQ(workspace.files(), before);
        EXPECT_EQ(workspace.titles(), titlesBefore);
        const auto& alerts = workspace.fixture.alerts->requests;
        if (c.reportsFailure) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].informativeText, QStringLiteral("Some selected items could not be renamed."));
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        EXPECT_FALSE(workspace.editor->isVisible()) << "the edit stays closed";
    }
}
