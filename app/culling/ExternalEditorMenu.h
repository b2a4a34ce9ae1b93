#pragma once

#include "app/culling/ExternalEditor.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace kestrum {
class ScopedURL;
struct SessionCullable;
} // namespace kestrum

namespace vantrel {

class AppState;
class TabContext;

// The "Edit in" entries of the item context menus. Each entry opens the
// chosen files of its items in one editor or, with no editor set up, in the
// default applications; it captures the items, tab, file kind and editor
// when the menu is built.
namespace ExternalEditorMenu {

using FilePreference = ExternalEditor::FileTypePreference;

// The kind word of titles: the first file's extension ("CR3") for a single
// item, else "RAW" or "Non-RAW".
QString fileKindLabel(const std::vector<kestrum::SessionCullable>& items, FilePreference kind);

// An action without shortcut that runs `action`; owned by `parent`.
QAction* makeMenuItem(const QString& title, std::function<void()> action, QObject* parent);

// One entry (a single item or a submenu of editors) for the files of one
// kind: "Edit CR3 in …", "Edit RAW files in".
void addFileKindEditItem(QMenu& menu, const std::vector<kestrum::SessionCullable>& items, FilePreference kind,
                         AppState& state, const std::shared_ptr<TabContext>& tab);

// One entry for the items as a whole: "Edit JPG in …", "Edit Items in".
void addEditItem(QMenu& menu, const std::vector<kestrum::SessionCullable>& items, FilePreference kind, AppState& state,
                 const std::shared_ptr<TabContext>& tab);

} // namespace ExternalEditorMenu

// The "Open in External Editor" menu of folder rows: one entry per editor,
// then "Add Editor…" that opens the settings on the external editors page.
// `folder` yields the folder when it is asked, none when its bookmark no
// longer resolves. Rebuilt each time it is shown.
QMenu* makeFolderExternalEditorMenu(AppState& state, std::function<std::shared_ptr<const kestrum::ScopedURL>()> folder,
                                    std::function<void()> openSettings, QWidget* parent);

} // namespace vantrel
