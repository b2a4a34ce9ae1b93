#pragma once

// Which files make up each item of one filesystem endpoint, so that reads
// and writes need not list a folder again for every item. Files are held as
// their absolute local paths. The index is a cache: entries may name files
// that are gone, and readers either check or tolerate that.
//
// Shared by every copy of its endpoint (std::shared_ptr); thread-safe, its
// state behind one lock. Callers get copies of the lists.

#include "Kestrum/model/CullableRef.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrum {

class FilesystemAssetURLIndex {
public:
    using URLsByRef = std::unordered_map<CullableRef, QStringList>;

    // The whole map from item raw value to files becomes `urlsByCullableRawValue`;
    // the indexed creation folders stay.
    void replaceAll(QHash<QString, QStringList> urlsByCullableRawValue);

    // For each ref in order: its entry becomes the list `resolved` holds for
    // it, or is removed when `resolved` has none.
    void refresh(const std::vector<CullableRef>& refs, const URLsByRef& resolved);

    // The entries of the refs that have one, keyed by ref.
    URLsByRef urlsForRefs(const std::vector<CullableRef>& refs) const;

    // The entry under an item's raw value, or nothing.
    std::optional<QStringList> urls(const QString& cullableRawValue) const;

    // Extends an existing entry (never creates one) with each path that
    // names an existing file and is not yet listed (by standardized path).
    void appendAssetURLs(const QStringList& paths, const QString& cullableRawValue);

    // Folders whose contents were listed into the index after items were
    // created there; the set only grows.
    bool containsIndexedCreationDirectory(const QString& path) const;
    void insertIndexedCreationDirectory(const QString& path);

    // A copy of the whole map.
    QHash<QString, QStringList> urlsByCullableRawValue() const;

private:
    mutable std::mutex mutex_;
    QHash<QString, QStringList> urlsByCullableRawValue_; // guarded by mutex_
    QSet<QString> indexedCreationDirectories_;           // guarded by mutex_
};

} // namespace kestrum
