#pragma once

#include "app/culling/ExternalEditor.h"
#include "app/keybindings/KeyGesture.h"
#include "app/keybindings/Keymap.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class Preferences;
class ScopedURL;
struct Cullable;
struct SessionCullable;
} // namespace kestrum

namespace vantrel {

// The external editor applications the user set up, kept in the preferences
// as JSON text, and the work around them: adding, removing and configuring
// editors, finding the editor bound to a key, checking a shortcut against
// every other key user, choosing the files of items and opening files or
// folders with an editor or with the default applications.
//
// Created empty; load() reads the saved list once. Every operation that
// changes the list saves it, except setEditors().
class ExternalEditorService : public QObject {
    Q_OBJECT

public:
    using FilePreference = ExternalEditor::FileTypePreference;
    using ErrorCallback = std::function<void(const QString&)>;

    static inline const QString preferenceKey = QStringLiteral("externalEditors");

    explicit ExternalEditorService(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent = nullptr);

    const std::vector<ExternalEditor>& editors() const { return editors_; }
    // Replaces the list (reordering); announces only a real change and does
    // not save: call save() afterwards.
    void setEditors(std::vector<ExternalEditor> editors);

    // Reads the saved list; unreadable text leaves the list and the stored
    // value as they are.
    void load();
    void save() const;

    // Adds the application of a desktop file unless that file is listed
    // already; anything that is not an application entry is ignored.
    void addEditor(const QString& desktopFilePath);
    // Removes every editor with the identity of `editor`.
    void removeEditor(const ExternalEditor& editor);
    void setFileTypePreference(const ExternalEditor& editor, FilePreference preference);
    void setKeyBinding(const ExternalEditor& editor, const std::optional<KeyGesture>& gesture);

    // The first editor whose shortcut is the gesture.
    std::optional<ExternalEditor> editorMatching(const KeyGesture& gesture) const;
    // Why the gesture may not be given to `edited` (or to a new editor):
    // another editor or an application command uses it, or it is reserved
    // for navigation, Quit or tab switching. None when it is free.
    std::optional<QString> shortcutConflictMessage(const KeyGesture& gesture,
                                                   const std::optional<ExternalEditor>& edited,
                                                   const Keymap& keymap) const;

    // The desktop file of the editor's application: its own path while that
    // still holds an application, else the entry found by its id.
    static std::optional<QString> applicationPath(const ExternalEditor& editor);
    // The application's current Name, else the stored name.
    static QString displayName(const ExternalEditor& editor);
    // The application's icon, or the generic application icon.
    static QIcon applicationIcon(const ExternalEditor& editor);

    // The file of one item an editor receives: the first RAW or processed
    // file as preferred, else the other kind, else the first video; none when
    // that file is not local or its path is in `chosenPaths` already (the
    // path is added otherwise).
    static std::optional<QUrl> fileURL(const kestrum::Cullable& item, FilePreference preference,
                                       QSet<QString>& chosenPaths);
    // The files of the items in item order, each file once.
    static QList<QUrl> fileURLs(const std::vector<kestrum::SessionCullable>& items, FilePreference preference);

    static bool hasRawAndProcessedPair(const std::vector<kestrum::SessionCullable>& items);
    // The upper-cased extension of the first file of the kind among the
    // items; none when that file has no extension or there is none.
    static std::optional<QString> firstFileExtension(const std::vector<kestrum::SessionCullable>& items,
                                                     FilePreference kind);
    // The name of the default application for the kind: JPEG files for
    // processed files, the RAW types of `items` for RAW files; "Default App"
    // when no application claims them.
    static QString defaultApplicationName(FilePreference kind, const std::vector<kestrum::SessionCullable>& items = {});

    // Opens the folder with the editor's application; "%1 could not be
    // found." or the launch error through `onError`.
    static void openFolder(const kestrum::ScopedURL& folder, const ExternalEditor& editor,
                           const ErrorCallback& onError);
    // Opens the files with the editor's application while access to `access`
    // (when given) is held; errors as for openFolder.
    static void openFiles(const QList<QUrl>& files, const ExternalEditor& editor,
                          const std::shared_ptr<const kestrum::ScopedURL>& access, const ErrorCallback& onError);
    // Opens the files one by one with their default applications and stops
    // at the first that does not open, reporting "Could not open %1." with
    // its file name.
    static void openWithDefaultApplications(const QList<QUrl>& files, const ErrorCallback& onError);

signals:
    void editorsChanged();

private:
    void changeEditors(std::vector<ExternalEditor> editors);

    std::shared_ptr<kestrum::Preferences> preferences_;
    std::vector<ExternalEditor> editors_;
};

} // namespace vantrel
