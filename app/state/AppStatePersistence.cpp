#include "Kestrum/core/ErrorChain.h"
#include "app/state/AppState.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/core/Preferences.h"
#include "app/browser/ReverseGeocodingService.h"
#include "app/common/BackgroundCall.h"
#include "app/keybindings/KeybindingSettings.h"
#include "app/rename/CodeReplacementStore.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/stores/KeybindingPresetStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(lcPersistenceBootstrap, "com.brenvik.Vantrel.PersistenceBootstrap")

const QString iptcEditorVisibleFieldsKey = QStringLiteral("iptcEditor.visibleFields");
const QString legacyRightPanelIPTCFieldsKey = QStringLiteral("rightPanel.iptcEditor.fields");

// The application's identifier ("com.brenvik.Vantrel"), none when the
// application has no organisation domain.
std::optional<QString> applicationIdentifier()
{
    const QString domain = QCoreApplication::organizationDomain();
    if (domain.isEmpty())
        return std::nullopt;
    QStringList parts = domain.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end());
    parts << QCoreApplication::applicationName();
    return parts.join(QLatin1Char('.'));
}

QString failureDescription(std::exception_ptr failure)
{
    return kestrum::errorDescription(
        failure, QCoreApplication::translate("vantrel::AppState", "The database could not be opened."));
}

} // namespace

void AppState::bootstrapPersistenceStore()
{
    // Only the first call that finds no store opens it; a call while the
    // opening is under way returns at once as well.
    if (persistenceStore_ || bootstrapStop_)
        return;
    bootstrapStop_.emplace();
    OpenDatabase open = openDatabase_;
    if (!open) {
        open = [] {
            return persistence::VantrelDatabase::openDefault(applicationIdentifier(), QStringLiteral("Vantrel"), false,
                                                             true);
        };
    }
    runInBackground(
        this, bootstrapStop_->get_token(), [open](std::stop_token) { return open(); },
        [this](persistence::VantrelDatabase database) { finishPersistenceBootstrap(std::move(database)); },
        [this](std::exception_ptr failure) { failPersistenceBootstrap(std::move(failure)); });
}

void AppState::failPersistenceBootstrap(std::exception_ptr failure)
{
    bootstrapStop_.reset();
    const QString message = failureDescription(std::move(failure));
    qCWarning(lcPersistenceBootstrap, "Opening the database failed: %s", qUtf8Printable(message));
    setPersistenceErrorMessage(message);
}

void AppState::finishPersistenceBootstrap(persistence::VantrelDatabase database)
{
    bootstrapStop_.reset();
    if (persistenceStore_)
        return;
    const QStringList warnings = database.startUpWarnings;
    // The stores live on the GUI thread: the facade is built here, and
    // published before anything else can interleave.
    persistence::VantrelStore store(std::move(database), preferences_, syncBackend_);
    setPersistenceStore(store);
    setMetadataOverlayStore(store.metadataOverlays);
    wireOpenStore(store);
    // The store works, but what the opening found (and logged) is shown
    // where a failed opening is.
    if (!warnings.isEmpty())
        setPersistenceErrorMessage(warnings.join(u' '));
}

void AppState::wireOpenStore(const persistence::VantrelStore& store)
{
    QPointer<AppState> weakState(this);
    store.connectCloudSyncControllers();
    setReverseGeocodingService(std::make_shared<ReverseGeocodingService>(store.geocodeCache));
    sourceSidebarState_->attachStores(store.bookmarks, store.networkLocations, store.ftpServers);
    codeReplacementStore_->setPersistence(store.codeReplacements);
    codeReplacementStore_->reload();
    migrateIPTCEditorVisibleFields();
    keybindings_->setUserPresets(storedKeybindingPresets());
    store.startPresetCloudSync([weakState](const std::set<persistence::SyncedPresetKind>& kinds) {
        if (weakState)
            weakState->applySyncedPresetChanges(kinds);
    });
    const bool photosMetadataSyncEnabled =
        preferences_->boolValue(persistence::VantrelStore::applePhotosMetadataEnabledKey, true);
    store.startApplePhotosMetadataCloudSync(photosMetadataSyncEnabled, [weakState](const QSet<QString>& identifiers) {
        if (weakState)
            weakState->handleApplePhotosMetadataRemoteChanges(identifiers);
    });
    store.startMetadataSnapshotCloudSync();
    store.startCloudSyncEngine();
    setPersistenceErrorMessage(std::nullopt);
}

void AppState::migrateIPTCEditorVisibleFields()
{
    if (preferences_->contains(iptcEditorVisibleFieldsKey))
        return;
    const std::optional<QVariant> legacy = preferences_->value(legacyRightPanelIPTCFieldsKey);
    if (!legacy || legacy->typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant& field : legacy->toList()) {
        if (field.typeId() != QMetaType::QString)
            return;
    }
    preferences_->setValue(iptcEditorVisibleFieldsKey, *legacy);
}

std::vector<persistence::KeybindingPresetRecord> AppState::storedKeybindingPresets() const
{
    if (!persistenceStore_ || !persistenceStore_->keybindingPresets)
        return {};
    return persistenceStore_->keybindingPresets->presets();
}

void AppState::applySyncedPresetChanges(const std::set<persistence::SyncedPresetKind>& kinds)
{
    if (kinds.contains(persistence::SyncedPresetKind::keybindingPreset))
        keybindings_->replaceUserPresets(storedKeybindingPresets());
    if (kinds.contains(persistence::SyncedPresetKind::codeReplacement))
        codeReplacementStore_->reloadFromPersistence();
}

void AppState::applySyncedPreferenceChange(SyncedPreferenceCategory category)
{
    if (category != SyncedPreferenceCategory::dateTimeDisplay)
        return;
    const Tabs tabs = tabManager_->tabs();
    for (const auto& tab : tabs)
        tab->refreshGridGrouping();
}

} // namespace vantrel
