#pragma once

#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/query/CullableSortDescriptor.h"
#include "Kestrum/query/FilterConfig.h"
#include "app/state/FTPSourceOpenMode.h"
#include "app/tabs/GridGroupingKey.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

// The records of the saved tab session, as stored under
// "tabManager.session". Private to the tab session code; plain values.
namespace vantrel::TabSessionPersistence {

// A folder on a local, removable or network volume.
struct SavedFilesystemSource {
    QString id;
    QString title;
    QString displayPath;
    std::optional<QString> folderPath;
    std::optional<QByteArray> bookmarkData;
    std::optional<kestrum::ScopedURL::AccessMode> accessMode;
    std::optional<QString> relativePath;
    bool isRecursive = false;
    friend bool operator==(const SavedFilesystemSource&, const SavedFilesystemSource&) = default;
};

// A folder on a saved FTP server.
struct SavedFTPSource {
    QString id;
    QString title;
    QString displayPath;
    QUuid serverID;
    QString remotePath;
    std::optional<FTPSourceOpenMode> mode;
    std::optional<bool> isRecursive;
    friend bool operator==(const SavedFTPSource&, const SavedFTPSource&) = default;
};

// Which part of the Photos library.
struct SavedApplePhotosScope {
    struct AllPhotos {
        friend bool operator==(const AllPhotos&, const AllPhotos&) = default;
    };
    struct Album {
        QString localIdentifier;
        friend bool operator==(const Album&, const Album&) = default;
    };
    struct SmartAlbum {
        QString localIdentifier;
        friend bool operator==(const SmartAlbum&, const SmartAlbum&) = default;
    };
    std::variant<AllPhotos, Album, SmartAlbum> value;
    friend bool operator==(const SavedApplePhotosScope&, const SavedApplePhotosScope&) = default;
};

struct SavedApplePhotosSource {
    QString id;
    QString title;
    QString displayPath;
    SavedApplePhotosScope scope;
    friend bool operator==(const SavedApplePhotosSource&, const SavedApplePhotosSource&) = default;
};

// A tab's source; cameras are never saved.
struct SavedSource {
    std::variant<SavedFilesystemSource, SavedApplePhotosSource, SavedFTPSource> value;
    friend bool operator==(const SavedSource&, const SavedSource&) = default;
};

struct SavedTab {
    SavedSource source;
    kestrum::FilterConfig filter;
    kestrum::CullableSortDescriptor sort;
    GridGroupingKey grouping = GridGroupingKey::none;
    std::optional<QString> viewMode;
    std::optional<bool> separatesRAWAndNonRAW;
    friend bool operator==(const SavedTab&, const SavedTab&) = default;
};

struct SavedSession {
    static constexpr qint64 currentVersion = 4;

    qint64 version = currentVersion;
    std::vector<SavedTab> tabs;
    qint64 activeIndex = 0;
    friend bool operator==(const SavedSession&, const SavedSession&) = default;
};

} // namespace vantrel::TabSessionPersistence
