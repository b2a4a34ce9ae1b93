// Creating an item from files a producer writes: they are written into a
// hidden staging folder inside the destination and then moved in as an item.

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"

#include "Kestrum/core/TemporarySibling.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/filesystem/FilesystemCreationDestination.h"
#include "Kestrum/filesystem/RootAccessScope.h"

#include <QFile>
#include <QUrl>

#include <filesystem>

namespace kestrum {

void FilesystemEndpoint::removeStagingDirectory(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

CreateCullableResult FilesystemEndpoint::createCullableStaged(const CreateCullableRequest& request,
                                                              const StagedProducer& producer) const
{
    const RootAccessScope access(accessibleRootURLs());
    const auto failed = [&](const std::exception_ptr& error) {
        CreateCullableResult result;
        result.failed.push_back({request.id(), failureReason(error)});
        return result;
    };

    bool createdDestination = false;
    QString staging;
    try {
        const FilesystemCreationDestination destination = creationDestination(request);
        createdDestination = destination.ensureExists();
        staging = destination.url + u'/' + temporarySiblingName();
        std::filesystem::create_directory(std::filesystem::path(QFile::encodeName(staging).toStdString()));
    } catch (...) {
        return failed(std::current_exception());
    }

    const QString basePath = staging + QStringLiteral("/output");
    try {
        producer(basePath);
    } catch (...) {
        removeStagingDirectory(staging);
        CreateCullableResult result = failed(std::current_exception());
        if (createdDestination)
            result.endpointChangeSignals.push_back(MediaEndpointChangeSignal::containersMayHaveChanged());
        return result;
    }

    const CreateCullableRequest derived(
        request.id(), QUrl::fromLocalFile(basePath), std::nullopt, CreateCullableSourceFileOperation::move,
        request.preferredBaseName(), request.destination(), request.additionalDestinations(), request.selection(),
        request.collisionPolicy(), request.extensionCase(), request.xmpWritePolicy(), request.metadataPatch(),
        request.creationDate(), request.finderLabel(), request.copiesAssetsConcurrently(), request.protectedSources());
    CreateCullableResult result = processCreateRequests({derived});
    indexCreatedCullables(result.created);
    const auto signal = MediaEndpointChangeSignal::containersMayHaveChanged();
    if (createdDestination && std::find(result.endpointChangeSignals.begin(), result.endpointChangeSignals.end(),
                                        signal) == result.endpointChangeSignals.end())
        result.endpointChangeSignals.push_back(signal);
    removeStagingDirectory(staging);
    return result;
}

} // namespace kestrum
