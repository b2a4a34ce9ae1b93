#pragma once

#include "app/grid/GridDragPayload.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QUrl>
#include <Qt>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace kestrum {
struct Cullable;
}

namespace vantrel {

// What one dragged file puts on a drag: the item's payload (only on the
// first file of an item) and the file's URL.
struct GridPasteboardItem {
    std::optional<QByteArray> payload;
    std::optional<QUrl> fileURL;

    friend bool operator==(const GridPasteboardItem&, const GridPasteboardItem&) = default;
};

// How grid and list items travel through drag and drop: payloads under
// GridDragPayload::mimeType, one per line, and the items' files as
// "text/uri-list". Everything here is stateless.
namespace GridPasteboard {

// A file's identity on this machine: its device and inode numbers.
using FileIdentity = QPair<quint64, quint64>;

// The entries one dragged item puts on a drag, in order: one per file of
// draggedFileURLs (sidecars included exactly when the payload is not
// limited to some assets), the payload on the first only; one entry with
// only the payload when none of the files exists.
std::vector<GridPasteboardItem> pasteboardItems(const GridDragPayload& payload, const kestrum::Cullable& item);

// The item's files that exist, each once, standardized: its RAW, processed
// and video files in asset order; with sidecars (only for an item with a
// RAW file) also its XMP assets, then for every RAW file "name.xmp",
// "name.XMP", "name.ext.xmp" and "name.ext.XMP".
QList<QUrl> draggedFileURLs(const kestrum::Cullable& item, bool includeSidecars);

// The standardized `url` when a file exists at its path and its identity is
// not yet in `seenIdentities` (which then takes it); else nothing.
std::optional<QUrl> uniqueExistingFileURL(const QUrl& url, QSet<FileIdentity>& seenIdentities);

// The drag's data for the entries of every dragged item, in order.
std::unique_ptr<QMimeData> mimeData(const std::vector<GridPasteboardItem>& items);

// The distinct payloads a drag carries, in order; lines that do not decode
// are passed over.
std::vector<GridDragPayload> payloads(const QMimeData& data);

// The drag's local file URLs, standardized, each path once, in order.
QList<QUrl> fileURLs(const QMimeData& data);

// Whether both files lie on one file system (the same device number); false
// when either cannot be read.
bool isOnSameVolume(const QUrl& first, const QUrl& second);

// What dropping `files` on the folder `destination` does: nothing when there
// are no files or one of them is the folder, its parent or a folder above
// it (symbolic links resolved); else a move when every file is on the
// folder's volume and a copy otherwise, the other one while Alt is held.
Qt::DropAction folderDropOperation(const QList<QUrl>& files, const QUrl& destination, bool altHeld);

} // namespace GridPasteboard

} // namespace vantrel
