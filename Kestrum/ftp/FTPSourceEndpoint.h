#pragma once

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaAsset.h"

#include <QUrl>

#include <stop_token>
#include <vector>

namespace kestrum {

enum class WorkflowExtensionCaseOption;

// A folder on an FTP server as an endpoint. Holds what ingest and workflows
// ask of it to get an item's files onto the local disk.
class FTPSourceEndpoint : public virtual MediaEndpoint {
public:
    ~FTPSourceEndpoint() override = default;

    // Downloads `assets`, one after another in the given order, into the
    // folder of `localBaseURL`, each named after the URL's last component
    // (the base name) followed by the asset's own suffix written with
    // `extensionCase`. The caller creates the folder beforehand. Throws
    // FTPSourceMaterializationError (invalidAssetReference for an asset the
    // endpoint refuses, downloadFailed when a transfer or copy fails) or
    // CancellationError once `stop` is triggered; the assets copied before a
    // failing one stay in the folder.
    virtual void materializeOriginal(const std::vector<MediaAsset>& assets, const QUrl& localBaseURL,
                                     WorkflowExtensionCaseOption extensionCase, std::stop_token stop) = 0;
};

} // namespace kestrum
