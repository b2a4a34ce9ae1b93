#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace kestrum {

// The bookmark data of a ScopedURL: enough to find a local file or folder
// again after a relaunch and to tell whether the bookmark should be made
// anew. Stored as a small versioned JSON object:
//
//     {"format": "kestrum.bookmark", "version": 1,
//      "path": "/home/ana/Pictures/Shoot", "device": 2049, "inode": 1311246}
//
// `path` is absolute and clean; `device` and `inode` identify the file the
// path named when the bookmark was made (stat, following symbolic links).
// A reader refuses versions it does not know, so the format can grow.
struct ScopedURLBookmark {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const ScopedURLBookmark&, const ScopedURLBookmark&) = default;

    // The bookmark of an existing local location. Throws ScopedURLBookmarkError.
    static ScopedURLBookmark make(const QUrl& location);

    QByteArray encoded() const;
    // Throws ScopedURLBookmarkError (invalidBookmark) for bytes that are no
    // bookmark of a known version.
    static ScopedURLBookmark decode(const QByteArray& data);

    struct Resolution {
        QUrl url;
        bool isStale = false;
    };

    // Finds the location again. The bookmark resolves to its path while
    // something exists there; it is stale when that is no longer the file it
    // was made for (another device or inode: the folder was replaced, or its
    // volume was mounted again under another device number), so the holder
    // can make a new one. A file that was moved or deleted cannot be traced
    // by its identity on Linux: resolution then fails with fileNotFound.
    // Throws ScopedURLBookmarkError.
    Resolution resolve() const;
};

} // namespace kestrum
