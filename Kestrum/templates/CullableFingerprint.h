#pragma once

#include "Kestrum/model/MediaAssetKind.h"

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

class QUrl;

namespace kestrum {

struct Cullable;
struct MediaAsset;
class MediaAssetSelection;

// A cheap identity of an item's main file: "sha256p:" + the SHA-256 of its
// first 65,536 bytes in lower-case hexadecimal + ":" + its size in bytes.
// Two files that share their first 65,536 bytes and their size have the same
// fingerprint. Every failure gives no fingerprint, never an error.
namespace CullableFingerprint {

inline constexpr qint64 sampleByteCount = 0x10000;

// The asset that is fingerprinted: among the selected assets (sidecars
// never), the first RAW file, else the largest processed file, else the
// largest video, else the first one left.
std::optional<MediaAsset> primaryAsset(const Cullable& cullable, const MediaAssetSelection& selection);

// The asset of that kind with the strictly largest byte size (unknown sizes
// count 0), the first of equals winning.
std::optional<MediaAsset> largestAsset(MediaAssetKind kind, const std::vector<MediaAsset>& assets);

// The fingerprint of the primary asset's file; nothing when there is none or
// its reference is not a file URL. Blocks on file I/O: call it off the GUI
// thread, or use fingerprintAsync.
std::optional<QString> fingerprint(const Cullable& cullable, const MediaAssetSelection& selection);
// The same, computed on the shared thread pool.
QFuture<std::optional<QString>> fingerprintAsync(const Cullable& cullable, const MediaAssetSelection& selection);

// The fingerprint of one file; nothing for a URL that is not a local file,
// a file that can't be opened or read, and an empty file. The size is 0
// when it can't be queried.
std::optional<QString> fingerprintOfFile(const QUrl& fileURL);
QFuture<std::optional<QString>> fingerprintOfFileAsync(const QUrl& fileURL);

} // namespace CullableFingerprint
} // namespace kestrum
