#include "app/culling/ExternalEditorMenu.h"

#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/common/ActionTitle.h"
#include "app/culling/ExternalEditorService.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace vantrel {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ExternalEditorMenu", text);
}

struct EntryTitles {
    // The title of a single entry, given the target's name.
    std::function<QString(const QString&)> single;
    QString submenu;
};

std::function<void()> openAction(AppState& state, const std::vector<kestrum::SessionCullable>& items,
                                 const std::shared_ptr<TabContext>& tab, const std::optional<ExternalEditor>& editor,
                                 ExternalEditor::FileTypePreference kind)
{
    return [weakState = QPointer<AppState>(&state), items, tab, editor, kind] {
        if (weakState)
            weakState->openInExternalEditor(items, tab, editor, kind);
    };
}

// The editor's shortcut, shown only on the entry of the kind it opens.
void applyEditorLook(QAction& action, const ExternalEditor& editor, ExternalEditor::FileTypePreference kind)
{
    action.setIcon(ExternalEditorService::applicationIcon(editor));
    if (editor.keyBinding && editor.fileTypePreference == kind)
        action.setShortcut(editor.keyBinding->keySequence());
}

void addEntry(QMenu& menu, const std::vector<kestrum::SessionCullable>& items, ExternalEditor::FileTypePreference kind,
              AppState& state, const std::shared_ptr<TabContext>& tab, const EntryTitles& titles)
{
    const std::vector<ExternalEditor>& editors = state.externalEditorService().editors();
    if (editors.empty()) {
        const QString name = ExternalEditorService::defaultApplicationName(kind, items);
        menu.addAction(ExternalEditorMenu::makeMenuItem(titles.single(name),
                                                        openAction(state, items, tab, std::nullopt, kind), &menu));
        return;
    }
    if (editors.size() == 1) {
        const ExternalEditor& editor = editors.front();
        QAction* action = ExternalEditorMenu::makeMenuItem(titles.single(ExternalEditorService::displayName(editor)),
                                                           openAction(state, items, tab, editor, kind), &menu);
        applyEditorLook(*action, editor, kind);
        menu.addAction(action);
        return;
    }
    auto* submenu = new QMenu(actionTitle(titles.submenu), &menu);
    for (const ExternalEditor& editor : editors) {
        QAction* action = ExternalEditorMenu::makeMenuItem(ExternalEditorService::displayName(editor),
                                                           openAction(state, items, tab, editor, kind), submenu);
        applyEditorLook(*action, editor, kind);
        submenu->addAction(action);
    }
    menu.addMenu(submenu);
}

} // namespace

namespace ExternalEditorMenu {

QString fileKindLabel(const std::vector<kestrum::SessionCullable>& items, FilePreference kind)
{
    if (items.size() < 2) {
        if (const std::optional<QString> extension = ExternalEditorService::firstFileExtension(items, kind))
            return *extension;
    }
    return kind == FilePreference::preferRaw ? tr("RAW") : tr("Non-RAW");
}

QAction* makeMenuItem(const QString& title, std::function<void()> action, QObject* parent)
{
    auto* menuItem = new QAction(actionTitle(title), parent);
    QObject::connect(menuItem, &QAction::triggered, menuItem, [action = std::move(action)] {
        if (action)
            action();
    });
    return menuItem;
}

void addFileKindEditItem(QMenu& menu, const std::vector<kestrum::SessionCullable>& items, FilePreference kind,
                         AppState& state, const std::shared_ptr<TabContext>& tab)
{
    const QString label = fileKindLabel(items, kind);
    EntryTitles titles;
    if (items.size() < 2) {
        titles.single = [label](const QString& name) { return tr("Edit %1 in %2").arg(label, name); };
        titles.submenu = tr("Edit %1 in").arg(label);
    } else {
        titles.single = [label](const QString& name) { return tr("Edit %1 files in %2").arg(label, name); };
        titles.submenu = tr("Edit %1 files in").arg(label);
    }
    addEntry(menu, items, kind, state, tab, titles);
}

void addEditItem(QMenu& menu, const std::vector<kestrum::SessionCullable>& items, FilePreference kind, AppState& state,
                 const std::shared_ptr<TabContext>& tab)
{
    const std::optional<QString> extension =
        items.size() == 1 ? ExternalEditorService::firstFileExtension(items, kind) : std::nullopt;
    EntryTitles titles;
    if (items.size() >= 2) {
        titles.single = [](const QString& name) { return tr("Edit Items in %1").arg(name); };
        titles.submenu = tr("Edit Items in");
    } else if (extension) {
        titles.single = [extension](const QString& name) { return tr("Edit %1 in %2").arg(*extension, name); };
        titles.submenu = tr("Edit %1 in").arg(*extension);
    } else {
        titles.single = [](const QString& name) { return tr("Edit in %1").arg(name); };
        titles.submenu = tr("Edit in");
    }
    addEntry(menu, items, kind, state, tab, titles);
}

} // namespace ExternalEditorMenu

QMenu* makeFolderExternalEditorMenu(AppState& state, std::function<std::shared_ptr<const kestrum::ScopedURL>()> folder,
                                    std::function<void()> openSettings, QWidget* parent)
{
    auto* menu = new QMenu(actionTitle(tr("Open in External Editor")), parent);
    const QPointer<AppState> weakState(&state);
    const auto rebuild = [menu, weakState, folder = std::move(folder), openSettings = std::move(openSettings)] {
        menu->clear();
        if (!weakState)
            return;
        const auto showError = [weakState](const QString& message) {
            if (weakState)
                weakState->presentationState().setGridOperationErrorMessage(message);
        };
        const std::vector<ExternalEditor>& editors = weakState->externalEditorService().editors();
        for (const ExternalEditor& editor : editors) {
            menu->addAction(ExternalEditorMenu::makeMenuItem(
                ExternalEditorService::displayName(editor),
                [folder, editor, showError] {
                    const std::shared_ptr<const kestrum::ScopedURL> location = folder ? folder() : nullptr;
                    if (!location) {
                        showError(tr("Could not resolve the folder bookmark."));
                        return;
                    }
                    ExternalEditorService::openFolder(*location, editor, showError);
                },
                menu));
        }
        if (!editors.empty())
            menu->addSeparator();
        menu->addAction(ExternalEditorMenu::makeMenuItem(
            tr("Add Editor…"),
            [weakState, openSettings] {
                if (weakState)
                    weakState->presentationState().setRequestedSettingsDestination(
                        SettingsDestination::externalEditors);
                if (openSettings)
                    openSettings();
            },
            menu));
    };
    rebuild();
    QObject::connect(menu, &QMenu::aboutToShow, menu, rebuild);
    return menu;
}

} // namespace vantrel
