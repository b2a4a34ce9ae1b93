#pragma once

#include "Kestrum/endpoint/MediaSourceContainerBrowser.h"
#include "Kestrum/model/FilesystemContainerRoot.h"

#include <vector>

namespace kestrum {

// The container browser of sources made of folders (saved folders, mounted
// network locations). It lists folders only, one level at a time; files are
// never listed or counted. It keeps no state between calls: every call reads
// the file system as it is at that moment, inside the scoped access of the
// root it works under, and blocks its (background) thread while it does.
//
// Nodes: a root is a `sourceRoot` addressed by its `id`; a folder below it is
// a `folder` addressed by its file URL text (fileURLText(path, true): the
// path made absolute and clean, symbolic links kept as they are). Both carry
// the folder's URL text as `containerRawValue` and capabilities 39.
// `hasChildren` tells whether a folder has subfolders: always probed for
// roots, for child folders only when `eagerlyProbesChildFolders` is set, and
// absent when the probe could not tell.
//
// Hidden entries (names beginning with ".") and symbolic links (even to
// folders) are neither listed nor counted as subfolders. Child folders come
// in Finder order (localizedStandardCompare on their names).
//
// A listing never throws; failures are reported in it:
//   - root listing: every root is listed; when any root's probe could not
//     tell (missing or unreadable folder), the state is `disconnected` with
//     reason `rootUnavailable`;
//   - a container of another source: `disconnected` with reason `unknown`
//     "Container belongs to a different source";
//   - a raw value under no root: `disconnected`, `rootUnavailable`;
//   - a folder that cannot be read: `disconnected`, `rootUnavailable`, with
//     the system's description of the error as message.
//
// A container raw value is, in this order: a root's `id`; a "file:/path"
// text (taken literally as the path); a file URL text; an absolute path. It
// belongs to the first root whose folder is that path or contains it.
class FilesystemContainerBrowser final : public MediaSourceContainerBrowser {
public:
    FilesystemContainerBrowser(PersistentMediaSourceID sourceID, std::vector<FilesystemContainerRoot> roots,
                               bool eagerlyProbesChildFolders);

    PersistentMediaSourceID sourceID() const override { return sourceID_; }
    const std::vector<FilesystemContainerRoot>& roots() const { return roots_; }
    bool eagerlyProbesChildFolders() const { return eagerlyProbesChildFolders_; }

    // Every root in order, each probed for subfolders. `stop` is not
    // consulted: a listing is one short read per root.
    MediaSourceContainerListing loadRootListing(std::stop_token stop) override;

    // The subfolders of `container`, each probed when eagerlyProbesChildFolders().
    MediaSourceContainerListing loadContainerListing(const MediaSourceContainerID& container,
                                                     std::stop_token stop) override;

private:
    PersistentMediaSourceID sourceID_;
    std::vector<FilesystemContainerRoot> roots_;
    bool eagerlyProbesChildFolders_ = true;
};

} // namespace kestrum
