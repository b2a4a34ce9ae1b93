#pragma once

// The name rules under which the files of one photo moment belong together:
// the pairing stem of a file, grouping by stem, the check of files offered
// for one item, the new name of a renamed item's file and the choice of an
// item's files by an asset selection. Files are named by their absolute
// local paths (the paths of their file URLs). No rule touches the file
// system except validatedSiblingURLs, and none throws.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

class MediaAssetSelection;
enum class ImageAssetPreference;
enum class MediaAssetKind;
enum class WorkflowExtensionCaseOption;

// The kind of a file from the extension of its path (RAW, processed, video,
// xmp, companion or unsupported).
MediaAssetKind mediaAssetKindOfPath(QStringView path);

// The path under which a file pairs: the path without its last extension,
// and without a media extension before it when the last one is that of a
// sidecar or companion ("IMG_0001.CR3.xmp" pairs as "IMG_0001").
QString mediaStemURL(const QString& path);

// The paths grouped by their pairing stem, in the order they are given.
QHash<QString, QStringList> groupedByMediaStem(const QStringList& paths);

// The files offered for one item when each exists and pairs, in the same
// folder after symbolic links are resolved, as `basePath` (a folder plus a
// base name); duplicates (equal standardized paths) are dropped, the rest
// kept in order. Any file that fails gives an empty list; no list gives none.
std::optional<QStringList> validatedSiblingURLs(const QString& basePath, const std::optional<QStringList>& paths);

// The new name of the file `currentName` of an item whose base name becomes
// `newBaseName`: the file keeps what follows its stem (".CR3.xmp"), in the
// letter case `extensionCase` asks for.
QString renamedFileName(const QString& currentName, const QString& newBaseName,
                        WorkflowExtensionCaseOption extensionCase);

// The files of one item that `selection` chooses, in input order: the files
// it matches, plus the companions that go with them (those named after a
// matched media extension, and the others when every media file matched).
QStringList selectedAssetURLs(const QStringList& paths, const MediaAssetSelection& selection);

// The RAW and processed files among `paths`, each kind in input order, in
// the order `preference` tries them.
QStringList imageFilesByPreference(const QStringList& paths, ImageAssetPreference preference);

} // namespace kestrum
