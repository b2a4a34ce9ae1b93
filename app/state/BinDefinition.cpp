#include "app/state/BinDefinition.h"

#include "app/state/BinRoutingMetadata.h"
#include "app/state/WorkflowRelativePath.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QCoreApplication>

namespace vantrel {
namespace {

bool binConditionMatches(const BinRoutingState& condition, const BinRoutingMetadata& metadata)
{
    switch (condition.kind()) {
    case BinRoutingState::Kind::rating:
        return condition.ratingValue() == metadata.rating;
    case BinRoutingState::Kind::colorLabel:
        return condition.colorLabelValue() == metadata.colorLabel;
    case BinRoutingState::Kind::flagged:
        return condition.booleanValue() == metadata.isFlagged;
    case BinRoutingState::Kind::favorite:
        return condition.booleanValue() == metadata.isFavorite;
    }
    return false;
}

} // namespace

BinDestination BinDefinition::destinationKind() const
{
    return destinationRootKind.value_or(BinDestination::specifiedFolder);
}

void BinDefinition::setDestinationKind(BinDestination kind)
{
    if (kind == BinDestination::specifiedFolder)
        destinationRootKind.reset();
    else
        destinationRootKind = kind;
}

bool BinDefinition::hasConfiguredDestination() const
{
    switch (destinationKind()) {
    case BinDestination::specifiedFolder:
        if (destinationBookmarkData)
            return true;
        return destinationPath && !destinationPath->isEmpty();
    case BinDestination::activeTabBaseFolder:
    case BinDestination::originalItemFolder:
        return true;
    case BinDestination::applePhotos:
        if (!applePhotosAlbumSelection)
            return true;
        switch (applePhotosAlbumSelection->kind) {
        case WorkflowApplePhotosAlbumSelection::Kind::albumPath:
            return !applePhotosAlbumSelection->albumPath.trimmed().isEmpty();
        case WorkflowApplePhotosAlbumSelection::Kind::existingAlbum:
            return applePhotosAlbumSelection->albumID && !applePhotosAlbumSelection->albumID->isEmpty();
        }
        return false;
    case BinDestination::networkLocation:
        if (!networkLocationID)
            return false;
        return workflowRelativePathComponents(networkLocationRelativePath).has_value();
    case BinDestination::remoteServer:
        return remoteServerID.has_value();
    }
    return false;
}

QString BinDefinition::actionTitle() const
{
    switch (operation) {
    case kestrum::WorkflowTransferOperation::move:
        return QCoreApplication::translate("BinDefinition", "Move to %1").arg(name);
    case kestrum::WorkflowTransferOperation::copy:
        return QCoreApplication::translate("BinDefinition", "Copy to %1").arg(name);
    }
    return name;
}

QList<QString> BinDefinition::templateTexts() const
{
    if (destinationRootKind == BinDestination::applePhotos) {
        if (applePhotosAlbumSelection &&
            applePhotosAlbumSelection->kind == WorkflowApplePhotosAlbumSelection::Kind::albumPath)
            return {applePhotosAlbumSelection->albumPath};
        return {};
    }
    return {subdirectoryTemplate};
}

std::optional<BinDefinition> BinDefinition::firstMatchingBin(const std::vector<BinDefinition>& bins,
                                                             const kestrum::SessionCullable& item)
{
    const auto metadata = BinRoutingMetadata::of(item);
    if (!metadata)
        return std::nullopt;
    for (const auto& bin : bins) {
        if (bin.routingState && binConditionMatches(*bin.routingState, *metadata))
            return bin;
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, const BinDefinition& bin)
{
    using kestrum::putOptional;
    json = nlohmann::json::object();
    json["id"] = bin.id;
    json["name"] = bin.name;
    json["operation"] = bin.operation;
    putOptional(json, "destinationRootKind", bin.destinationRootKind);
    putOptional(json, "destinationBookmarkData", bin.destinationBookmarkData);
    putOptional(json, "destinationPath", bin.destinationPath);
    putOptional(json, "networkLocationID", bin.networkLocationID);
    putOptional(json, "networkLocationRelativePath", bin.networkLocationRelativePath);
    putOptional(json, "remoteServerID", bin.remoteServerID);
    putOptional(json, "applePhotosAlbumSelection", bin.applePhotosAlbumSelection);
    json["subdirectoryTemplate"] = bin.subdirectoryTemplate;
    putOptional(json, "routingState", bin.routingState);
}

void from_json(const nlohmann::json& json, BinDefinition& bin)
{
    using kestrum::optionalField;
    using kestrum::requiredField;
    BinDefinition decoded;
    decoded.id = requiredField<QUuid>(json, "id");
    decoded.name = requiredField<QString>(json, "name");
    decoded.operation = requiredField<kestrum::WorkflowTransferOperation>(json, "operation");
    decoded.destinationRootKind = optionalField<BinDestination>(json, "destinationRootKind");
    decoded.destinationBookmarkData = optionalField<QByteArray>(json, "destinationBookmarkData");
    decoded.destinationPath = optionalField<QString>(json, "destinationPath");
    decoded.networkLocationID = optionalField<QUuid>(json, "networkLocationID");
    decoded.networkLocationRelativePath = optionalField<QString>(json, "networkLocationRelativePath");
    decoded.remoteServerID = optionalField<QUuid>(json, "remoteServerID");
    decoded.applePhotosAlbumSelection =
        optionalField<WorkflowApplePhotosAlbumSelection>(json, "applePhotosAlbumSelection");
    decoded.subdirectoryTemplate = requiredField<QString>(json, "subdirectoryTemplate");
    decoded.routingState = optionalField<BinRoutingState>(json, "routingState");
    bin = std::move(decoded);
}

} // namespace vantrel
