#include "app/culling/ExternalEditorService.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "platform/DesktopApplications.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vantrel {

namespace {

using kestrum::MediaAssetKind;

MediaAssetKind assetKind(ExternalEditor::FileTypePreference preference)
{
    return preference == ExternalEditor::FileTypePreference::preferRaw ? MediaAssetKind::raw
                                                                       : MediaAssetKind::processed;
}

std::optional<platform::DesktopApplication> resolveApplication(const ExternalEditor& editor)
{
    if (editor.appPath && QFileInfo::exists(*editor.appPath))
        return platform::desktopApplication(*editor.appPath);
    return platform::desktopApplication(editor.bundleIdentifier);
}

bool isReservedNavigationKey(const QString& key)
{
    static constexpr char16_t keys[] = {0x1B, 0x09, 0x0D, 0xF702, 0xF703, 0xF700, 0xF701};
    return key.size() == 1 && std::find(std::begin(keys), std::end(keys), key.at(0).unicode()) != std::end(keys);
}

// Runs `open` while access to the location is held.
std::optional<QString> withAccess(const kestrum::ScopedURL* access, const std::function<std::optional<QString>()>& open)
{
    if (!access)
        return open();
    return access->withSecurityScopedAccess([&open](const QUrl&) { return open(); });
}

void launch(const QList<QUrl>& urls, const ExternalEditor& editor, const kestrum::ScopedURL* access,
            const ExternalEditorService::ErrorCallback& onError)
{
    const std::optional<platform::DesktopApplication> application = resolveApplication(editor);
    if (!application) {
        if (onError)
            onError(ExternalEditorService::tr("%1 could not be found.").arg(editor.name));
        return;
    }
    const QString path = application->filePath.isEmpty() ? application->id : application->filePath;
    const std::optional<QString> error =
        withAccess(access, [&] { return platform::launchDesktopApplication(path, urls); });
    if (error && onError)
        onError(*error);
}

} // namespace

ExternalEditorService::ExternalEditorService(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent)
    : QObject(parent), preferences_(std::move(preferences))
{
}

void ExternalEditorService::setEditors(std::vector<ExternalEditor> editors)
{
    if (editors == editors_)
        return;
    editors_ = std::move(editors);
    emit editorsChanged();
}

void ExternalEditorService::changeEditors(std::vector<ExternalEditor> editors)
{
    setEditors(std::move(editors));
    save();
}

void ExternalEditorService::load()
{
    if (!preferences_)
        return;
    const std::optional<QVariant> stored = preferences_->value(preferenceKey);
    if (!stored || stored->typeId() != QMetaType::QString)
        return;
    try {
        setEditors(kestrum::decodeJson<std::vector<ExternalEditor>>(stored->toString().toUtf8()));
    } catch (const std::exception&) {
        // Unreadable: the list stays and the stored text is kept until the
        // next save.
    }
}

void ExternalEditorService::save() const
{
    if (!preferences_)
        return;
    try {
        preferences_->setValue(preferenceKey, QString::fromUtf8(kestrum::encodeJson(editors_)));
    } catch (const std::exception&) {
        // Nothing is stored when the list cannot be encoded.
    }
}

void ExternalEditorService::addEditor(const QString& desktopFilePath)
{
    const QString path = QDir::cleanPath(QFileInfo(desktopFilePath).absoluteFilePath());
    const std::optional<platform::DesktopApplication> application = platform::desktopApplication(path);
    if (!application || application->id.isEmpty())
        return;
    if (std::any_of(editors_.begin(), editors_.end(),
                    [&path](const ExternalEditor& editor) { return editor.appPath == path; }))
        return;
    ExternalEditor editor;
    editor.bundleIdentifier = application->id;
    editor.name = application->name.isEmpty() ? QFileInfo(path).completeBaseName() : application->name;
    editor.appPath = path;
    std::vector<ExternalEditor> editors = editors_;
    editors.push_back(std::move(editor));
    changeEditors(std::move(editors));
}

void ExternalEditorService::removeEditor(const ExternalEditor& editor)
{
    std::vector<ExternalEditor> editors = editors_;
    std::erase_if(editors, [&editor](const ExternalEditor& other) { return other.identity() == editor.identity(); });
    setEditors(std::move(editors));
    save();
}

void ExternalEditorService::setFileTypePreference(const ExternalEditor& editor, FilePreference preference)
{
    std::vector<ExternalEditor> editors = editors_;
    const auto it = std::find_if(editors.begin(), editors.end(), [&editor](const ExternalEditor& other) {
        return other.identity() == editor.identity();
    });
    if (it == editors.end())
        return;
    it->fileTypePreference = preference;
    changeEditors(std::move(editors));
}

void ExternalEditorService::setKeyBinding(const ExternalEditor& editor, const std::optional<KeyGesture>& gesture)
{
    std::vector<ExternalEditor> editors = editors_;
    const auto it = std::find_if(editors.begin(), editors.end(), [&editor](const ExternalEditor& other) {
        return other.identity() == editor.identity();
    });
    if (it == editors.end())
        return;
    it->keyBinding = gesture;
    changeEditors(std::move(editors));
}

std::optional<ExternalEditor> ExternalEditorService::editorMatching(const KeyGesture& gesture) const
{
    for (const ExternalEditor& editor : editors_) {
        if (editor.keyBinding && KeyGesture::matches(*editor.keyBinding, gesture))
            return editor;
    }
    return std::nullopt;
}

std::optional<QString> ExternalEditorService::shortcutConflictMessage(const KeyGesture& gesture,
                                                                      const std::optional<ExternalEditor>& edited,
                                                                      const Keymap& keymap) const
{
    for (const ExternalEditor& editor : editors_) {
        if (edited && editor.identity() == edited->identity())
            continue;
        if (editor.keyBinding && KeyGesture::matches(*editor.keyBinding, gesture))
            return tr("Already used by %1").arg(displayName(editor));
    }
    for (const Keymap::Assignment& assignment : keymap.assignments) {
        if (assignment.gesture && KeyGesture::matches(*assignment.gesture, gesture))
            return tr("Already used for %1").arg(assignment.actionTitle);
    }
    if (gesture.modifiers.isEmpty() && isReservedNavigationKey(gesture.key))
        return tr("%1 is reserved for navigation or a contextual control.")
            .arg(KeyGesture::displayString(gesture.key, {}));
    if (gesture.modifiers == KeyModifierSet::command &&
        KeyGesture::matches(gesture, KeyGesture{QStringLiteral("q"), KeyModifierSet::command}))
        return tr("%1 is reserved for Quit.").arg(KeyGesture::displayString(gesture.key, KeyModifierSet::command));
    if (!keymap.tabSwitchModifiers.isEmpty() && keymap.tabSwitchModifiers == gesture.modifiers &&
        gesture.key.size() == 1 && gesture.key.at(0) >= QLatin1Char('1') && gesture.key.at(0) <= QLatin1Char('9'))
        return tr("%1 is reserved for tab switching.").arg(KeyGesture::displayString(gesture.key, gesture.modifiers));
    return std::nullopt;
}

std::optional<QString> ExternalEditorService::applicationPath(const ExternalEditor& editor)
{
    const std::optional<platform::DesktopApplication> application = resolveApplication(editor);
    if (!application)
        return std::nullopt;
    return application->filePath.isEmpty() ? application->id : application->filePath;
}

QString ExternalEditorService::displayName(const ExternalEditor& editor)
{
    const std::optional<platform::DesktopApplication> application = resolveApplication(editor);
    return application && !application->name.isEmpty() ? application->name : editor.name;
}

QIcon ExternalEditorService::applicationIcon(const ExternalEditor& editor)
{
    const QIcon generic = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    const std::optional<platform::DesktopApplication> application = resolveApplication(editor);
    if (!application || application->iconName.isEmpty())
        return generic;
    if (application->iconName.startsWith(QLatin1Char('/')))
        return QIcon(application->iconName);
    return QIcon::fromTheme(application->iconName, generic);
}

std::optional<QUrl> ExternalEditorService::fileURL(const kestrum::Cullable& item, FilePreference preference,
                                                   QSet<QString>& chosenPaths)
{
    const MediaAssetKind preferred = assetKind(preference);
    const MediaAssetKind other = preferred == MediaAssetKind::raw ? MediaAssetKind::processed : MediaAssetKind::raw;
    const kestrum::MediaAsset* chosen = nullptr;
    for (const MediaAssetKind kind : {preferred, other, MediaAssetKind::video}) {
        const auto it = std::find_if(item.assets.begin(), item.assets.end(),
                                     [kind](const kestrum::MediaAsset& asset) { return asset.kind == kind; });
        if (it != item.assets.end()) {
            chosen = &*it;
            break;
        }
    }
    if (!chosen)
        return std::nullopt;
    const QUrl url(chosen->ref.rawValue);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (chosenPaths.contains(path))
        return std::nullopt;
    chosenPaths.insert(path);
    return url;
}

QList<QUrl> ExternalEditorService::fileURLs(const std::vector<kestrum::SessionCullable>& items,
                                            FilePreference preference)
{
    QSet<QString> chosenPaths;
    QList<QUrl> files;
    for (const kestrum::SessionCullable& item : items) {
        if (const std::optional<QUrl> file = fileURL(item.cullable, preference, chosenPaths))
            files << *file;
    }
    return files;
}

bool ExternalEditorService::hasRawAndProcessedPair(const std::vector<kestrum::SessionCullable>& items)
{
    return std::any_of(items.begin(), items.end(), [](const kestrum::SessionCullable& item) {
        const auto& assets = item.cullable.assets;
        const auto has = [&assets](MediaAssetKind kind) {
            return std::any_of(assets.begin(), assets.end(),
                               [kind](const kestrum::MediaAsset& asset) { return asset.kind == kind; });
        };
        return has(MediaAssetKind::raw) && has(MediaAssetKind::processed);
    });
}

std::optional<QString> ExternalEditorService::firstFileExtension(const std::vector<kestrum::SessionCullable>& items,
                                                                 FilePreference kind)
{
    const MediaAssetKind wanted = assetKind(kind);
    for (const kestrum::SessionCullable& item : items) {
        for (const kestrum::MediaAsset& asset : item.cullable.assets) {
            if (asset.kind != wanted)
                continue;
            if (!asset.fileExtension || asset.fileExtension->isEmpty())
                return std::nullopt;
            return asset.fileExtension->toUpper();
        }
    }
    return std::nullopt;
}

QString ExternalEditorService::defaultApplicationName(FilePreference kind,
                                                      const std::vector<kestrum::SessionCullable>& items)
{
    QStringList contentTypes;
    if (kind == FilePreference::preferProcessed) {
        contentTypes << QStringLiteral("image/jpeg");
    } else {
        // The RAW types of the items at hand, in item order.
        for (const kestrum::SessionCullable& item : items) {
            for (const kestrum::MediaAsset& asset : item.cullable.assets) {
                if (asset.kind != MediaAssetKind::raw || !asset.fileExtension)
                    continue;
                const QString type =
                    platform::contentTypeForFileName(QStringLiteral("file.") + asset.fileExtension->toLower());
                if (!type.isEmpty() && !contentTypes.contains(type))
                    contentTypes << type;
            }
        }
    }
    for (const QString& type : std::as_const(contentTypes)) {
        if (const std::optional<platform::DesktopApplication> application =
                platform::defaultApplicationForContentType(type)) {
            return application->name.isEmpty() ? QFileInfo(application->filePath).completeBaseName()
                                               : application->name;
        }
    }
    return tr("Default App");
}

void ExternalEditorService::openFolder(const kestrum::ScopedURL& folder, const ExternalEditor& editor,
                                       const ErrorCallback& onError)
{
    launch({folder.url()}, editor, &folder, onError);
}

void ExternalEditorService::openFiles(const QList<QUrl>& files, const ExternalEditor& editor,
                                      const std::shared_ptr<const kestrum::ScopedURL>& access,
                                      const ErrorCallback& onError)
{
    launch(files, editor, access.get(), onError);
}

void ExternalEditorService::openWithDefaultApplications(const QList<QUrl>& files, const ErrorCallback& onError)
{
    for (const QUrl& file : files) {
        if (platform::openWithDefaultApplication(file))
            continue;
        if (onError)
            onError(tr("Could not open %1.").arg(file.fileName()));
        return;
    }
}

} // namespace vantrel
