#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/culling/ExternalEditorMenu.h"
#include "app/culling/ExternalEditorService.h"
#include "app/shell/AppPresentationState.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderTab.h"
#include "tests/app/support/RecordingDesktopEntry.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace vantrel {
namespace external_editor_menu_tests {

using kestrum::MediaAssetKind;
using Preference = ExternalEditor::FileTypePreference;

kestrum::SessionCullable menuItem(const QString& name, const std::vector<std::pair<MediaAssetKind, QString>>& assets)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name};
    cullable.baseName = name;
    for (const auto& [kind, path] : assets)
        cullable.assets.emplace_back(kestrum::MediaAssetRef{kestrum::MediaEndpointID{QStringLiteral("test")},
                                                            QUrl::fromLocalFile(path).toString()},
                                     kind);
    return kestrum::SessionCullable(std::move(cullable));
}

kestrum::SessionCullable editorMenuPair(const QString& name)
{
    return menuItem(name,
                    {{MediaAssetKind::raw, "/p/" + name + ".cr3"}, {MediaAssetKind::processed, "/p/" + name + ".jpg"}});
}

// The entries of a menu, submenus as "title > entry".
QStringList editorMenuEntries(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            titles << QStringLiteral("---");
        } else if (action->menu()) {
            for (const QAction* child : action->menu()->actions())
                titles << action->text() + QStringLiteral(" > ") + child->text();
        } else {
            titles << action->text();
        }
    }
    return titles;
}

class ExternalEditorMenuTest : public ::testing::Test {
protected:
    // An editor for a recording desktop entry, shown under `name`.
    ExternalEditor recorderEditor(const test::RecordingDesktopEntry& entry) const
    {
        ExternalEditor editor;
        editor.bundleIdentifier = QFileInfo(entry.desktopFilePath).fileName();
        editor.name = QStringLiteral("Stored");
        editor.appPath = entry.desktopFilePath;
        return editor;
    }

    AppState& state() { return fixture.state(); }
    ExternalEditorService& service() { return fixture.state().externalEditorService(); }

    test::AppStateFixture fixture;
    test::RecordingDesktopEntry first{QStringLiteral("First Editor"), QStringLiteral("first.desktop")};
    test::RecordingDesktopEntry second{QStringLiteral("Second Editor"), QStringLiteral("second.desktop")};
};

TEST_F(ExternalEditorMenuTest, RawAndProcessedEntriesCarryTheShortcutOfTheirKind)
{
    ExternalEditor editor = recorderEditor(first);
    editor.keyBinding = KeyGesture{QStringLiteral("E"), KeyModifierSet::command | KeyModifierSet::shift};
    editor.fileTypePreference = Preference::preferProcessed;
    service().setEditors({editor});
    const std::vector<kestrum::SessionCullable> items = {editorMenuPair(QStringLiteral("a"))};
    ASSERT_TRUE(ExternalEditorService::hasRawAndProcessedPair(items));

    QMenu menu;
    ExternalEditorMenu::addFileKindEditItem(menu, items, Preference::preferRaw, state(), nullptr);
    ExternalEditorMenu::addFileKindEditItem(menu, items, Preference::preferProcessed, state(), nullptr);

    EXPECT_EQ(editorMenuEntries(menu),
              (QStringList{QStringLiteral("Edit CR3 in First Editor"), QStringLiteral("Edit JPG in First Editor")}));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions()[0]->shortcut().isEmpty());
    EXPECT_EQ(menu.actions()[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
}

TEST_F(ExternalEditorMenuTest, SeveralEditorsGoIntoSubmenus)
{
    service().setEditors({recorderEditor(first), recorderEditor(second)});
    const std::vector<kestrum::SessionCullable> items = {
        editorMenuPair(QStringLiteral("a")), editorMenuPair(QStringLiteral("b")), editorMenuPair(QStringLiteral("c"))};
    QMenu menu;
    ExternalEditorMenu::addFileKindEditItem(menu, items, Preference::preferRaw, state(), nullptr);
    ExternalEditorMenu::addFileKindEditItem(menu, items, Preference::preferProcessed, state(), nullptr);
    EXPECT_EQ(editorMenuEntries(menu), (QStringList{
                                           QStringLiteral("Edit RAW files in > First Editor"),
                                           QStringLiteral("Edit RAW files in > Second Editor"),
                                           QStringLiteral("Edit Non-RAW files in > First Editor"),
                                           QStringLiteral("Edit Non-RAW files in > Second Editor"),
                                       }));
    // A submenu's entries show no shortcut of another kind.
    for (const QAction* action : menu.actions())
        EXPECT_TRUE(action->shortcut().isEmpty());
}

TEST_F(ExternalEditorMenuTest, TitlesFollowTheItemsAndTheEditors)
{
    const auto jpeg = [](const QString& name) {
        return menuItem(name, {{MediaAssetKind::processed, "/p/" + name + ".jpg"}});
    };
    const std::vector<kestrum::SessionCullable> noExtension = {
        menuItem(QStringLiteral("a"), {{MediaAssetKind::raw, "/p/rawfile"}})};
    std::vector<kestrum::SessionCullable> five;
    for (const char* name : {"a", "b", "c", "d", "e"})
        five.push_back(jpeg(QString::fromLatin1(name)));

    struct Case {
        const char* name;
        bool wholeItems;
        std::vector<kestrum::SessionCullable> items;
        Preference kind;
        int editors;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"one JPEG", true, {jpeg("a")}, Preference::preferProcessed, 1, {"Edit JPG in First Editor"}},
        {"one file without extension", true, noExtension, Preference::preferRaw, 1, {"Edit in First Editor"}},
        {"file kind without extension", false, noExtension, Preference::preferRaw, 1, {"Edit RAW in First Editor"}},
        {"file kind without extension, processed",
         false,
         noExtension,
         Preference::preferProcessed,
         1,
         {"Edit Non-RAW in First Editor"}},
        {"five items", true, five, Preference::preferProcessed, 1, {"Edit Items in First Editor"}},
        {"five items, two editors",
         true,
         five,
         Preference::preferRaw,
         2,
         {"Edit Items in > First Editor", "Edit Items in > Second Editor"}},
        {"one file without extension, two editors",
         true,
         noExtension,
         Preference::preferRaw,
         2,
         {"Edit in > First Editor", "Edit in > Second Editor"}},
        {"one JPEG, two editors",
         true,
         {jpeg("a")},
         Preference::preferProcessed,
         2,
         {"Edit JPG in > First Editor", "Edit JPG in > Second Editor"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<ExternalEditor> editors = {recorderEditor(first), recorderEditor(second)};
        editors.resize(size_t(testCase.editors));
        service().setEditors(editors);
        QMenu menu;
        if (testCase.wholeItems)
            ExternalEditorMenu::addEditItem(menu, testCase.items, testCase.kind, state(), nullptr);
        else
            ExternalEditorMenu::addFileKindEditItem(menu, testCase.items, testCase.kind, state(), nullptr);
        EXPECT_EQ(editorMenuEntries(menu), testCase.expected);
    }
}

TEST_F(ExternalEditorMenuTest, WithoutEditorsTheEntryNamesTheDefaultApplication)
{
    const std::vector<kestrum::SessionCullable> items = {
        menuItem(QStringLiteral("a"), {{MediaAssetKind::processed, "/p/a.jpg"}})};
    QMenu menu;
    ExternalEditorMenu::addFileKindEditItem(menu, items, Preference::preferProcessed, state(), nullptr);
    const QString name = ExternalEditorService::defaultApplicationName(Preference::preferProcessed, items);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(editorMenuEntries(menu), QStringList{QStringLiteral("Edit JPG in %1").arg(name)});
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_TRUE(menu.actions()[0]->shortcut().isEmpty());
    EXPECT_TRUE(menu.actions()[0]->icon().isNull());
}

TEST_F(ExternalEditorMenuTest, AnEntryOpensItsItemsFilesInTheEditor)
{
    test::FolderTab shown({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    service().setEditors({recorderEditor(first)});
    const std::vector<kestrum::SessionCullable> items = shown.tab->browserStore().sourceSnapshots();
    ASSERT_EQ(items.size(), 2u);

    QMenu menu;
    ExternalEditorMenu::addEditItem(menu, items, Preference::preferProcessed, state(), shown.tab);
    // The entry keeps what it captured when the menu was built.
    service().setEditors({recorderEditor(second)});
    ASSERT_EQ(menu.actions().size(), 1);
    menu.actions()[0]->trigger();

    QStringList expected;
    for (const QUrl& url : ExternalEditorService::fileURLs(items, Preference::preferProcessed))
        expected << url.toLocalFile();
    EXPECT_EQ(expected.size(), 2);
    EXPECT_EQ(first.waitForArguments(), expected);
    EXPECT_FALSE(QFile::exists(second.outputPath));
}

TEST_F(ExternalEditorMenuTest, FolderMenuWithoutEditorsOffersOnlyAddingOne)
{
    int settingsOpened = 0;
    std::unique_ptr<QMenu> menu(makeFolderExternalEditorMenu(
        state(), [] { return std::shared_ptr<const kestrum::ScopedURL>(); }, [&settingsOpened] { ++settingsOpened; },
        nullptr));
    EXPECT_EQ(menu->title(), QStringLiteral("Open in External Editor"));
    EXPECT_EQ(editorMenuEntries(*menu), QStringList{QStringLiteral("Add Editor…")});
    menu->actions()[0]->trigger();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(state().presentationState().requestedSettingsDestination(), SettingsDestination::externalEditors);
}

TEST_F(ExternalEditorMenuTest, FolderMenuOpensTheFolderOrReportsItsBookmark)
{
    test::TempFolder folder;
    std::shared_ptr<const kestrum::ScopedURL> resolved;
    std::unique_ptr<QMenu> menu(makeFolderExternalEditorMenu(
        state(), [&resolved] { return resolved; }, [] {}, nullptr));
    service().setEditors({recorderEditor(first), recorderEditor(second)});
    emit menu->aboutToShow();
    EXPECT_EQ(editorMenuEntries(*menu), (QStringList{QStringLiteral("First Editor"), QStringLiteral("Second Editor"),
                                                     QStringLiteral("---"), QStringLiteral("Add Editor…")}));

    menu->actions()[1]->trigger();
    EXPECT_EQ(state().presentationState().gridOperationErrorMessage(),
              QStringLiteral("Could not resolve the folder bookmark."));
    EXPECT_FALSE(QFile::exists(second.outputPath));

    resolved = std::make_shared<kestrum::ScopedURL>(QUrl::fromLocalFile(folder.path()), std::nullopt, false,
                                                    std::nullopt, kestrum::ScopedURL::AccessMode::direct);
    menu->actions()[1]->trigger();
    EXPECT_EQ(second.waitForArguments(), QStringList{folder.path()});
}

TEST_F(ExternalEditorMenuTest, FolderMenuReportsAMissingEditor)
{
    ExternalEditor missing;
    missing.bundleIdentifier = QStringLiteral("org.example.Missing.desktop");
    missing.name = QStringLiteral("Missing Editor");
    service().setEditors({missing});
    test::TempFolder folder;
    const auto resolved = std::make_shared<kestrum::ScopedURL>(QUrl::fromLocalFile(folder.path()), std::nullopt, false,
                                                               std::nullopt, kestrum::ScopedURL::AccessMode::direct);
    std::unique_ptr<QMenu> menu(makeFolderExternalEditorMenu(
        state(), [resolved] { return resolved; }, [] {}, nullptr));
    menu->actions()[0]->trigger();
    EXPECT_EQ(state().presentationState().gridOperationErrorMessage(),
              QStringLiteral("Missing Editor could not be found."));
}

} // namespace external_editor_menu_tests
} // namespace vantrel
