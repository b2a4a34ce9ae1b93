#pragma once

#include "app/state/BinDestination.h"
#include "app/state/BinRoutingState.h"
#include "app/state/WorkflowApplePhotosAlbumSelection.h"

#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {
struct SessionCullable;
}

namespace vantrel {

// One bin of a bin preset: where its items go, what the transfer does with
// their files, the subfolder made below the destination, and the metadata
// condition that routes items into it. Identified by `id` within its
// preset; equal field by field.
struct BinDefinition {
    QUuid id;
    QString name;
    kestrum::WorkflowTransferOperation operation = kestrum::WorkflowTransferOperation::copy;
    // Absent means `specifiedFolder`; use destinationKind() to read it.
    std::optional<BinDestination> destinationRootKind;
    // The chosen folder of a specified-folder bin.
    std::optional<QByteArray> destinationBookmarkData;
    std::optional<QString> destinationPath;
    // The saved network location of a network-location bin and the folder
    // below its root, components separated by "/".
    std::optional<QUuid> networkLocationID;
    std::optional<QString> networkLocationRelativePath;
    // The saved remote server of a remote-server bin.
    std::optional<QUuid> remoteServerID;
    // The album of a Photos bin; absent means the library itself.
    std::optional<WorkflowApplePhotosAlbumSelection> applePhotosAlbumSelection;
    QString subdirectoryTemplate; // may be empty
    // Absent: the bin takes items only by explicit assignment.
    std::optional<BinRoutingState> routingState;

    // The effective kind: the stored kind, `specifiedFolder` when absent.
    BinDestination destinationKind() const;
    // Stores `specifiedFolder` as an absent kind and any other kind as it is.
    void setDestinationKind(BinDestination kind);

    // Whether the destination is fully specified for its stored kind: a
    // specified folder needs bookmark data or a non-empty path; the active
    // tab's and the item's own folder always are; a Photos bin needs no
    // album, an album path that is not blank, or an existing album's
    // non-empty identifier; a network location needs its id and a valid
    // relative path (empty is valid); a remote server needs its id.
    bool hasConfiguredDestination() const;

    // Localized "Move to <name>" or "Copy to <name>".
    QString actionTitle() const;

    // The templates the bin renders: a Photos bin's album path when it has
    // an album-path selection (else none); any other bin its subdirectory
    // template, even when empty.
    QList<QString> templateTexts() const;

    // The first bin, in list order, whose routing condition equals the
    // item's metadata of the same kind; bins without a condition never
    // match. An item whose metadata is not loaded yet matches no bin: it is
    // routed once its metadata is known (BinRoutingMetadata::of).
    static std::optional<BinDefinition> firstMatchingBin(const std::vector<BinDefinition>& bins,
                                                         const kestrum::SessionCullable& item);

    friend bool operator==(const BinDefinition&, const BinDefinition&) = default;
};

// Keys as the fields are named. "id", "name", "operation" ("Copy",
// "Move") and "subdirectoryTemplate" are required; the optional fields
// write no key when absent and read a missing key (or null) as absent.
// The bookmark data is Base64 text, ids UUID text. Other keys are ignored.
void to_json(nlohmann::json& json, const BinDefinition& bin);
void from_json(const nlohmann::json& json, BinDefinition& bin);

} // namespace vantrel
