#include "Kestrum/core/Json.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/culling/ExternalEditorService.h"
#include "tests/app/support/RecordingDesktopEntry.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel {
namespace external_editor_service_tests {

using kestrum::MediaAssetKind;
using Preference = ExternalEditor::FileTypePreference;

struct AssetSpec {
    MediaAssetKind kind;
    QString reference; // a path (made a file URL) or a URL text
};

kestrum::SessionCullable item(const QString& name, const std::vector<AssetSpec>& assets)
{
    kestrum::Cullable cullable;
    cullable.ref = kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name};
    cullable.baseName = name;
    for (const AssetSpec& spec : assets) {
        const QString raw = spec.reference.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(spec.reference).toString()
                                                                        : spec.reference;
        cullable.assets.emplace_back(kestrum::MediaAssetRef{kestrum::MediaEndpointID{QStringLiteral("test")}, raw},
                                     spec.kind);
    }
    return kestrum::SessionCullable(std::move(cullable));
}

ExternalEditor editor(const QString& id, std::optional<QString> path = std::nullopt,
                      std::optional<KeyGesture> binding = std::nullopt)
{
    ExternalEditor result;
    result.bundleIdentifier = id;
    result.name = id;
    result.appPath = std::move(path);
    result.keyBinding = std::move(binding);
    return result;
}

class ExternalEditorServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<ExternalEditorService> makeService()
    {
        return std::make_unique<ExternalEditorService>(preferences);
    }

    test::TempFolder folder;
    std::shared_ptr<kestrum::Preferences> preferences =
        std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")));
};

// ---- Stored list ----

struct StoredCase {
    const char* name;
    const char* stored;
    std::vector<ExternalEditor> expected;
};

TEST_F(ExternalEditorServiceTest, ReadsTheStoredListInEachForm)
{
    ExternalEditor full = editor(QStringLiteral("org.example.Edit.desktop"), QStringLiteral("/apps/edit.desktop"),
                                 KeyGesture{QStringLiteral("e"), KeyModifierSet::command});
    full.name = QStringLiteral("Edit");
    full.fileTypePreference = Preference::preferProcessed;
    ExternalEditor legacy = editor(QStringLiteral("a"), std::nullopt,
                                   KeyGesture{QStringLiteral("e"), KeyModifierSet::command | KeyModifierSet::shift});
    ExternalEditor plain = editor(QStringLiteral("a"));
    const std::vector<StoredCase> cases = {
        {"current form",
         R"([{"bundleIdentifier":"org.example.Edit.desktop","name":"Edit","appPath":"/apps/edit.desktop",
           "keyBinding":{"key":"e","modifiers":1},"fileTypePreference":"processed"}])",
         {full}},
        {"legacy binding, command and shift",
         R"([{"bundleIdentifier":"a","name":"a",
           "keyBinding":{"key":"e","modifierFlags":1179648}}])",
         {legacy}},
        {"legacy binding drops other flag bits",
         R"([{"bundleIdentifier":"a","name":"a",
           "keyBinding":{"key":"e","modifierFlags":1441792}}])",
         {editor(QStringLiteral("a"), std::nullopt,
                 KeyGesture{QStringLiteral("e"),
                            KeyModifierSet::command | KeyModifierSet::shift | KeyModifierSet::control})}},
        {"unreadable binding is lost alone", R"([{"bundleIdentifier":"a","name":"a","keyBinding":"cmd-e"}])", {plain}},
        {"null path and binding", R"([{"bundleIdentifier":"a","name":"a","appPath":null,"keyBinding":null}])", {plain}},
        {"unknown preference reads as RAW",
         R"([{"bundleIdentifier":"a","name":"a","fileTypePreference":"jpeg"}])",
         {plain}},
        {"missing preference reads as RAW", R"([{"bundleIdentifier":"a","name":"a"}])", {plain}},
    };
    for (const StoredCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        preferences->setValue(ExternalEditorService::preferenceKey, QString::fromUtf8(testCase.stored));
        auto service = makeService();
        service->load();
        EXPECT_EQ(service->editors(), testCase.expected);
    }
}

TEST_F(ExternalEditorServiceTest, UnreadableStoredListLoadsNothingAndStaysStored)
{
    const QStringList unreadable = {
        QStringLiteral(R"([{"bundleIdentifier":"a","name":"a"},{"bundleIdentifier":"b"}])"),
        QStringLiteral(R"([{"bundleIdentifier":7,"name":"a"}])"),
        QStringLiteral("not json"),
        QStringLiteral(R"({"bundleIdentifier":"a","name":"a"})"),
    };
    for (const QString& stored : unreadable) {
        SCOPED_TRACE(stored.toStdString());
        preferences->setValue(ExternalEditorService::preferenceKey, stored);
        auto service = makeService();
        service->load();
        EXPECT_TRUE(service->editors().empty());
        EXPECT_EQ(preferences->stringValue(ExternalEditorService::preferenceKey), stored);
    }
    // Stored as another kind of value: ignored as well.
    preferences->setValue(ExternalEditorService::preferenceKey, QVariantList{});
    auto service = makeService();
    service->load();
    EXPECT_TRUE(service->editors().empty());
}

TEST_F(ExternalEditorServiceTest, SavingWritesLegacyBindingsInTheCurrentForm)
{
    preferences->setValue(ExternalEditorService::preferenceKey, QStringLiteral(R"([{"bundleIdentifier":"a","name":"A",
                              "keyBinding":{"key":"e","modifierFlags":1179648}}])"));
    auto service = makeService();
    service->load();
    service->save();
    const kestrum::Json saved =
        kestrum::Json::parse(preferences->stringValue(ExternalEditorService::preferenceKey).toStdString());
    const kestrum::Json expected = kestrum::Json::parse(
        R"([{"bundleIdentifier":"a","name":"A","keyBinding":{"key":"e","modifiers":3},"fileTypePreference":"raw"}])");
    EXPECT_EQ(saved, expected);

    // And it reads back as it was.
    auto reloaded = makeService();
    reloaded->load();
    EXPECT_EQ(reloaded->editors(), service->editors());
}

TEST_F(ExternalEditorServiceTest, ChangesAreAnnouncedOnlyWhenTheListChanges)
{
    auto service = makeService();
    QSignalSpy changed(service.get(), &ExternalEditorService::editorsChanged);
    service->setEditors({editor(QStringLiteral("a"))});
    service->setEditors({editor(QStringLiteral("a"))});
    EXPECT_EQ(changed.count(), 1);
    // A direct assignment does not save.
    EXPECT_FALSE(preferences->contains(ExternalEditorService::preferenceKey));
}

// ---- Adding, removing, configuring ----

TEST_F(ExternalEditorServiceTest, AddsDesktopEntriesOnceByPath)
{
    test::RecordingDesktopEntry entry(QStringLiteral("Recorder"), QStringLiteral("org.example.Recorder.desktop"));
    test::TempFolder otherFolder;
    const QString copy = otherFolder.filePath(QStringLiteral("org.example.Recorder.desktop"));
    ASSERT_TRUE(QFile::copy(entry.desktopFilePath, copy));
    const QString notAnApplication = folder.write(QStringLiteral("broken.desktop"), "[Desktop Entry]\nType=Link\n");

    auto service = makeService();
    service->addEditor(entry.desktopFilePath);
    service->addEditor(entry.desktopFilePath);
    service->addEditor(copy);
    service->addEditor(notAnApplication);
    service->addEditor(folder.filePath(QStringLiteral("missing.desktop")));

    ASSERT_EQ(service->editors().size(), 2u);
    EXPECT_EQ(service->editors()[0].bundleIdentifier, QStringLiteral("org.example.Recorder.desktop"));
    EXPECT_EQ(service->editors()[0].name, QStringLiteral("Recorder"));
    EXPECT_EQ(service->editors()[0].appPath, QDir::cleanPath(entry.desktopFilePath));
    EXPECT_EQ(service->editors()[0].fileTypePreference, Preference::preferRaw);
    EXPECT_EQ(service->editors()[1].bundleIdentifier, service->editors()[0].bundleIdentifier);
    EXPECT_NE(service->editors()[1].identity(), service->editors()[0].identity());

    auto reloaded = makeService();
    reloaded->load();
    EXPECT_EQ(reloaded->editors(), service->editors());
}

TEST_F(ExternalEditorServiceTest, OperationsFindEditorsByIdentity)
{
    auto service = makeService();
    service->setEditors({editor(QStringLiteral("a")), editor(QStringLiteral("a"), QStringLiteral("/x/a.desktop")),
                         editor(QStringLiteral("a")), editor(QStringLiteral("b"))});

    // Without a path the id is the identity: only the first such editor is
    // configured, every such editor is removed.
    service->setFileTypePreference(editor(QStringLiteral("a")), Preference::preferProcessed);
    service->setKeyBinding(editor(QStringLiteral("a"), QStringLiteral("/x/a.desktop")),
                           KeyGesture{QStringLiteral("x"), KeyModifierSet::command});
    EXPECT_EQ(service->editors()[0].fileTypePreference, Preference::preferProcessed);
    EXPECT_EQ(service->editors()[2].fileTypePreference, Preference::preferRaw);
    EXPECT_TRUE(service->editors()[1].keyBinding.has_value());
    EXPECT_FALSE(service->editors()[0].keyBinding.has_value());

    service->removeEditor(editor(QStringLiteral("a")));
    ASSERT_EQ(service->editors().size(), 2u);
    EXPECT_EQ(service->editors()[0].appPath, QStringLiteral("/x/a.desktop"));
    EXPECT_EQ(service->editors()[1].bundleIdentifier, QStringLiteral("b"));

    auto reloaded = makeService();
    reloaded->load();
    EXPECT_EQ(reloaded->editors(), service->editors());

    // Clearing a binding; an unknown editor changes nothing.
    service->setKeyBinding(service->editors()[0], std::nullopt);
    EXPECT_FALSE(service->editors()[0].keyBinding.has_value());
    const auto before = service->editors();
    service->setFileTypePreference(editor(QStringLiteral("zzz")), Preference::preferProcessed);
    EXPECT_EQ(service->editors(), before);
}

// ---- Shortcuts ----

TEST_F(ExternalEditorServiceTest, FindsTheEditorBoundToAKey)
{
    auto service = makeService();
    service->setEditors(
        {editor(QStringLiteral("plain"), std::nullopt, KeyGesture{QStringLiteral("e"), {}}),
         editor(QStringLiteral("command"), std::nullopt, KeyGesture{QStringLiteral("e"), KeyModifierSet::command}),
         editor(QStringLiteral("delete"), std::nullopt, KeyGesture{QString(QChar(0x7F)), KeyModifierSet::option}),
         editor(QStringLiteral("shifted"), std::nullopt, KeyGesture{QStringLiteral("1"), KeyModifierSet::shift})});
    const auto match = [&](const QString& key, KeyModifierSet modifiers) -> QString {
        const auto found = service->editorMatching(KeyGesture{key, modifiers});
        return found ? found->bundleIdentifier : QStringLiteral("none");
    };
    EXPECT_EQ(match(QStringLiteral("E"), KeyModifierSet::command), QStringLiteral("command"));
    EXPECT_EQ(match(QStringLiteral("e"), {}), QStringLiteral("plain"));
    EXPECT_EQ(match(QStringLiteral("e"), KeyModifierSet::command | KeyModifierSet::shift), QStringLiteral("none"));
    EXPECT_EQ(match(QString(QChar(0xF728)), KeyModifierSet::option), QStringLiteral("delete"));
    // With shift, a key and its shifted character are one key.
    EXPECT_EQ(match(QStringLiteral("!"), KeyModifierSet::shift), QStringLiteral("shifted"));
    EXPECT_EQ(match(QStringLiteral("!"), {}), QStringLiteral("none"));
}

TEST_F(ExternalEditorServiceTest, ShortcutConflictsInOrder)
{
    const ExternalEditor other =
        editor(QStringLiteral("Other"), std::nullopt, KeyGesture{QStringLiteral("e"), KeyModifierSet::command});
    const ExternalEditor edited = editor(QStringLiteral("Edited"), QStringLiteral("/x/edited.desktop"),
                                         KeyGesture{QStringLiteral("k"), KeyModifierSet::command});
    auto service = makeService();
    service->setEditors({other, edited});
    Keymap keymap;
    keymap.assignments = {{QStringLiteral("Unassigned"), std::nullopt},
                          {QStringLiteral("Toggle Flag"), KeyGesture{QStringLiteral("f"), {}}},
                          {QStringLiteral("Delete"), KeyGesture{QString(QChar(0x7F)), KeyModifierSet::command}}};
    keymap.tabSwitchModifiers = KeyModifierSet::command;

    struct Case {
        const char* name;
        KeyGesture gesture;
        std::optional<QString> expected;
    };
    const KeyModifierSet command = KeyModifierSet::command;
    const std::vector<Case> cases = {
        {"other editor, other case", {QStringLiteral("E"), command}, QStringLiteral("Already used by Other")},
        {"other editor, more modifiers", {QStringLiteral("e"), command | KeyModifierSet::shift}, std::nullopt},
        {"own shortcut again", {QStringLiteral("k"), command}, std::nullopt},
        {"application command", {QStringLiteral("F"), {}}, QStringLiteral("Already used for Toggle Flag")},
        {"command by equivalent key", {QString(QChar(0xF728)), command}, QStringLiteral("Already used for Delete")},
        {"escape",
         {QString(QChar(0x1B)), {}},
         QStringLiteral("Esc is reserved for navigation or a contextual control.")},
        {"left arrow",
         {QString(QChar(0xF702)), {}},
         QStringLiteral("Left is reserved for navigation or a contextual control.")},
        {"escape with option", {QString(QChar(0x1B)), KeyModifierSet::option}, std::nullopt},
        {"quit", {QStringLiteral("q"), command}, QStringLiteral("Ctrl+Q is reserved for Quit.")},
        {"quit, upper case", {QStringLiteral("Q"), command}, QStringLiteral("Ctrl+Q is reserved for Quit.")},
        {"command-shift-q", {QStringLiteral("q"), command | KeyModifierSet::shift}, std::nullopt},
        {"tab switching", {QStringLiteral("5"), command}, QStringLiteral("Ctrl+5 is reserved for tab switching.")},
        {"zero does not switch tabs", {QStringLiteral("0"), command}, std::nullopt},
        {"digit with other modifiers", {QStringLiteral("5"), KeyModifierSet::option}, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(service->shortcutConflictMessage(testCase.gesture, edited, keymap), testCase.expected);
    }
    // Without an edited editor, its shortcut is taken.
    EXPECT_EQ(service->shortcutConflictMessage({QStringLiteral("k"), command}, std::nullopt, keymap),
              QStringLiteral("Already used by Edited"));
    // Tab switching by digit off.
    keymap.tabSwitchModifiers = {};
    EXPECT_EQ(service->shortcutConflictMessage({QStringLiteral("5"), command}, edited, keymap), std::nullopt);
}

// ---- Files of items ----

TEST_F(ExternalEditorServiceTest, ChoosesOneFilePerItem)
{
    const auto raw = MediaAssetKind::raw;
    const auto processed = MediaAssetKind::processed;
    struct Case {
        const char* name;
        std::vector<kestrum::SessionCullable> items;
        Preference preference;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"RAW preferred",
         {item("a", {{MediaAssetKind::xmp, "/p/a.xmp"}, {processed, "/p/a.jpg"}, {raw, "/p/a.cr3"}})},
         Preference::preferRaw,
         {"/p/a.cr3"}},
        {"processed preferred",
         {item("a", {{raw, "/p/a.cr3"}, {processed, "/p/a.jpg"}})},
         Preference::preferProcessed,
         {"/p/a.jpg"}},
        {"RAW only, processed preferred", {item("a", {{raw, "/p/a.nef"}})}, Preference::preferProcessed, {"/p/a.nef"}},
        {"video only", {item("a", {{MediaAssetKind::video, "/p/a.mov"}})}, Preference::preferRaw, {"/p/a.mov"}},
        {"sidecar only", {item("a", {{MediaAssetKind::xmp, "/p/a.xmp"}})}, Preference::preferRaw, {}},
        {"not a file", {item("a", {{raw, "photos://asset/1"}, {processed, "/p/a.jpg"}})}, Preference::preferRaw, {}},
        {"shared file once",
         {item("a", {{processed, "/p/a.jpg"}}), item("b", {{processed, "/p/x/../a.jpg"}}),
          item("c", {{processed, "/p/c.jpg"}})},
         Preference::preferRaw,
         {"/p/a.jpg", "/p/c.jpg"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QStringList paths;
        for (const QUrl& url : ExternalEditorService::fileURLs(testCase.items, testCase.preference))
            paths << url.toLocalFile();
        EXPECT_EQ(paths, testCase.expected);
    }
}

TEST_F(ExternalEditorServiceTest, DescribesTheFilesOfItems)
{
    const auto raw = MediaAssetKind::raw;
    const auto processed = MediaAssetKind::processed;
    const std::vector<kestrum::SessionCullable> jpegOnly = {item("a", {{processed, "/p/a.jpg"}})};
    const std::vector<kestrum::SessionCullable> pairs = {item("a", {{processed, "/p/a.jpg"}}),
                                                         item("b", {{raw, "/p/b.Cr3"}, {processed, "/p/b.jpg"}})};
    EXPECT_FALSE(ExternalEditorService::hasRawAndProcessedPair({}));
    EXPECT_FALSE(ExternalEditorService::hasRawAndProcessedPair(jpegOnly));
    EXPECT_TRUE(ExternalEditorService::hasRawAndProcessedPair(pairs));
    EXPECT_EQ(ExternalEditorService::firstFileExtension(pairs, Preference::preferRaw), QStringLiteral("CR3"));
    EXPECT_EQ(ExternalEditorService::firstFileExtension(pairs, Preference::preferProcessed), QStringLiteral("JPG"));
    EXPECT_EQ(ExternalEditorService::firstFileExtension(jpegOnly, Preference::preferRaw), std::nullopt);
    EXPECT_EQ(ExternalEditorService::firstFileExtension({item("a", {{raw, "/p/noextension"}, {raw, "/p/b.nef"}})},
                                                        Preference::preferRaw),
              std::nullopt);
}

// ---- Opening ----

TEST_F(ExternalEditorServiceTest, OpensFilesAndFoldersWithTheEditorsApplication)
{
    test::RecordingDesktopEntry entry;
    const ExternalEditor recorder = editor(QStringLiteral("recorder.desktop"), entry.desktopFilePath);
    QStringList errors;
    const auto onError = [&errors](const QString& message) { errors << message; };

    ExternalEditorService::openFiles(
        {QUrl::fromLocalFile(QStringLiteral("/p/a b.jpg")), QUrl::fromLocalFile(QStringLiteral("/p/c.cr3"))}, recorder,
        nullptr, onError);
    EXPECT_EQ(entry.waitForArguments(), (QStringList{QStringLiteral("/p/a b.jpg"), QStringLiteral("/p/c.cr3")}));
    EXPECT_TRUE(errors.isEmpty());

    QFile::remove(entry.outputPath);
    const auto scoped = std::make_shared<kestrum::ScopedURL>(QUrl::fromLocalFile(folder.path()), std::nullopt, false,
                                                             std::nullopt, kestrum::ScopedURL::AccessMode::direct);
    ExternalEditorService::openFolder(*scoped, recorder, onError);
    EXPECT_EQ(entry.waitForArguments(), QStringList{folder.path()});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExternalEditorServiceTest, MissingApplicationIsReportedAndNothingOpens)
{
    ExternalEditor missing =
        editor(QStringLiteral("org.example.Missing.desktop"), folder.filePath(QStringLiteral("gone.desktop")));
    missing.name = QStringLiteral("Gone Editor");
    QStringList errors;
    ExternalEditorService::openFiles({QUrl::fromLocalFile(QStringLiteral("/p/a.jpg"))}, missing, nullptr,
                                     [&errors](const QString& message) { errors << message; });
    EXPECT_EQ(errors, QStringList{QStringLiteral("Gone Editor could not be found.")});
    EXPECT_EQ(ExternalEditorService::displayName(missing), QStringLiteral("Gone Editor"));
    EXPECT_EQ(ExternalEditorService::applicationPath(missing), std::nullopt);
}

TEST_F(ExternalEditorServiceTest, ResolvesNamesFromTheDesktopEntryEachTime)
{
    test::RecordingDesktopEntry entry(QStringLiteral("Recorder"));
    ExternalEditor recorder = editor(QStringLiteral("recorder.desktop"), entry.desktopFilePath);
    recorder.name = QStringLiteral("Stored Name");
    EXPECT_EQ(ExternalEditorService::displayName(recorder), QStringLiteral("Recorder"));
    EXPECT_EQ(ExternalEditorService::applicationPath(recorder), entry.desktopFilePath);

    entry.folder.write(QStringLiteral("recorder.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Renamed\nExec=/bin/true %F\n");
    EXPECT_EQ(ExternalEditorService::displayName(recorder), QStringLiteral("Renamed"));
}

TEST_F(ExternalEditorServiceTest, DefaultApplicationsStopAtTheFirstRefusedFile)
{
    // A file type nothing opens.
    QStringList errors;
    ExternalEditorService::openWithDefaultApplications({QUrl(QStringLiteral("nosuchscheme-vantrel:/one.unknownext")),
                                                        QUrl(QStringLiteral("nosuchscheme-vantrel:/two"))},
                                                       [&errors](const QString& message) { errors << message; });
    EXPECT_EQ(errors, QStringList{QStringLiteral("Could not open one.unknownext.")});
}

} // namespace external_editor_service_tests
} // namespace vantrel
