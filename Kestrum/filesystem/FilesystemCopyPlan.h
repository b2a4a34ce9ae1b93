#pragma once

#include "Kestrum/filesystem/FilesystemBackupPlan.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestrum {

enum class WorkflowExtensionCaseOption;
struct XMPWritePolicy;

// The files of an item to be created: where each source goes under the new
// base name, whether the item's XMP sidecar travels as a file, and which
// created files take the sidecar's XMP embedded. Paths are absolute.
struct FilesystemCopyPlan {
    std::vector<FilesystemBackupPlan::Move> moves; // in source order
    std::optional<QString> xmpSource;              // the first ".xmp" source, transferred or not
    QStringList embeddedDestinations;              // media files placed `embedded`, in source order

    // Touches no file.
    static FilesystemCopyPlan make(const QStringList& sources, const QString& destinationFolder,
                                   const QString& baseName, WorkflowExtensionCaseOption extensionCase,
                                   const XMPWritePolicy& policy);

    // Whether the sidecar goes along as a file: always when there is no media
    // file to embed it into, when the policy writes sidecars alongside, or
    // when any media file takes no embedded XMP.
    static bool transfersXMPSidecar(const QStringList& sources, const std::optional<QString>& xmpSource,
                                    const XMPWritePolicy& policy);

    // The sidecars an item under `baseName` would pair with at the
    // destination ("base.xmp", "base.EXT.xmp" for each media destination, in
    // either letter case of "xmp") that exist there and are not a destination
    // of the plan: a stale one would lay foreign metadata over the new item.
    QStringList existingStraySidecars(const QString& destinationFolder, const QString& baseName) const;

    // Whether some destination other than its own source exists, counting
    // stray sidecars (existingStraySidecars) as taken.
    bool collides(const QString& destinationFolder, const QString& baseName) const;

    // The sidecar's text, read before any transfer (a move takes the file
    // away); nothing when there is no sidecar to embed or it can't be read.
    std::optional<QByteArray> readSidecarForEmbedding() const;

    // Merges the sidecar's XMP into each embedded destination. Throws
    // FilesystemEndpointError: `conflict` "Could not read XMP sidecar" or
    // "Could not merge XMP sidecar into NAME", `unknown` "Could not embed XMP
    // sidecar into NAME".
    void embedXMPSidecar(const std::optional<QByteArray>& sidecar) const;
};

} // namespace kestrum
