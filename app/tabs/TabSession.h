#pragma once

#include "Kestrum/core/Logging.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/TabSessionRecords.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class Preferences;
}

// "TabRestoration": the saved tab session and the launch restoration.
KESTRUM_DECLARE_LOGGING_CATEGORY(lcTabRestoration)

namespace vantrel {

class TabContext;

// The open tabs saved in the preferences and rebuilt from them: one record
// per tab that shows a folder, an FTP folder or the Photos library, with its
// view settings, and the selected tab. Runs on the GUI thread.
struct TabSession {
    using Tabs = std::vector<std::shared_ptr<TabContext>>;

    static inline const QString sessionKey = QStringLiteral("tabManager.session");
    static inline const QString legacyActiveIndexKey = QStringLiteral("tabManager.activeIndex");

    // Rebuilt tabs (never empty) and the index of the one to select.
    struct Restored {
        Tabs tabs;
        qint64 activeIndex = 0;
    };

    // Stores the session of these tabs; when it cannot be encoded the
    // stored one stays.
    static void write(kestrum::Preferences& preferences, const Tabs& tabs, const std::optional<QUuid>& selectedTabID);
    // The session's records for these tabs.
    static TabSessionPersistence::SavedSession savedSession(const Tabs& tabs,
                                                            const std::optional<QUuid>& selectedTabID);
    // Reads and rebuilds the stored session; a session that cannot be used
    // is cleared, and one that cannot be decoded (damaged, or beyond the
    // sizes the reader accepts) is first kept aside in a file beside the
    // preferences. Nothing when there is none.
    static std::optional<Restored> read(kestrum::Preferences& preferences);
    // Removes the session and the older active-index key.
    static void clear(kestrum::Preferences& preferences);

    static std::optional<Restored> restoreSavedTabs(const std::vector<TabSessionPersistence::SavedTab>& savedTabs,
                                                    qint64 storedIndex);
    static std::shared_ptr<TabContext> restoreSavedTab(const TabSessionPersistence::SavedTab& savedTab);
    static std::optional<MediaSourceSelection> restoreSavedSource(const TabSessionPersistence::SavedSource& source);

    // The folder below `base` named by a relative path of plain folder
    // names joined by single slashes ("" is the base itself).
    static std::optional<QUrl> resolveRelativeFolderPath(const QString& relativePath, const QUrl& base);
    // The folder's path relative to `base` ("" for the base itself); nothing
    // when it lies outside it.
    static std::optional<QString> relativeFolderPath(const QUrl& base, const QUrl& folder);
};

} // namespace vantrel
