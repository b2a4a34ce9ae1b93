// The endpoint's change signals and the removal of emptied source folders.

#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemDirectoryCleanup.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointWatcher.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"

namespace kestrum {

namespace {

QStringList rootPathsOf(const FilesystemEndpoint::Roots& roots)
{
    QStringList paths;
    for (const auto& root : roots)
        paths.append(root->url().toLocalFile());
    return paths;
}

} // namespace

ChannelReceiver<MediaEndpointChangeSignal> FilesystemEndpoint::changeSignals()
{
    auto [sender, receiver] = makeChannel<MediaEndpointChangeSignal>(ChannelBuffering::unbounded());
    FilesystemEndpointWatcher::Environment environment;
    environment.consumeMutationIDs = [tracker = services_.mutationEvents](const QString& path) {
        return tracker->consumeMutationIDs(path);
    };
    // Events name files under the roots as given, as the listing does, so
    // the references match the listing's.
    environment.cullableRawValue = [](const QString& path) { return fileURLText(mediaStemURL(path)); };
    // Watching needs no access to be started: it only reads folders.
    auto watcher = std::make_shared<FilesystemEndpointWatcher>(id_, rootPathsOf(rootUrls_), recursive_, sender,
                                                               std::move(environment));
    watcher->start();
    // The handler keeps the watcher for as long as the channel lives; it runs
    // at once when the watcher already finished the channel.
    sender.setOnTermination([watcher](ChannelTermination) { watcher->stop(); });
    return std::move(receiver);
}

FilesystemDirectoryCleanupResult
FilesystemEndpoint::removeEmptySourceDirectories(const std::vector<Cullable>& touchedBy) const
{
    const RootAccessScope access(accessibleRootURLs());
    return cleanUpEmptyDirectories(touchedBy);
}

FilesystemDirectoryCleanupResult
FilesystemEndpoint::cleanUpEmptyDirectories(const std::vector<Cullable>& touchedBy) const
{
    return kestrum::cleanUpEmptyDirectories(id_, rootPathsOf(rootUrls_), touchedBy);
}

} // namespace kestrum
