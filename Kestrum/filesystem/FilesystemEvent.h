#pragma once

#include <QString>

#include <cstdint>

namespace kestrum {

// One file-system event as the change watcher reads it: an absolute path and
// a word of flags. Several changes to one path within one batch arrive as one
// event with their flags combined.
struct FilesystemEvent {
    QString path;
    std::uint32_t flags = 0;

    // Something below the path changed that was not reported file by file:
    // the watcher enumerates everything again.
    static constexpr std::uint32_t mustScanSubDirs = 0x1;
    static constexpr std::uint32_t userDropped = 0x2;
    static constexpr std::uint32_t kernelDropped = 0x4;
    // The path is a root: it was removed, moved away, replaced or unmounted.
    static constexpr std::uint32_t rootChanged = 0x20;
    static constexpr std::uint32_t itemCreated = 0x100;
    static constexpr std::uint32_t itemRemoved = 0x200;
    static constexpr std::uint32_t itemInodeMetaMod = 0x400;
    static constexpr std::uint32_t itemRenamed = 0x800;
    static constexpr std::uint32_t itemModified = 0x1000;
    static constexpr std::uint32_t itemIsDir = 0x20000;
    // The change may have been made by this process: its path is looked up
    // among the endpoint's own pending mutations.
    static constexpr std::uint32_t ownEvent = 0x80000;

    static constexpr std::uint32_t droppedEvents = mustScanSubDirs | userDropped | kernelDropped;
    static constexpr std::uint32_t structuralChange = itemCreated | itemRemoved | itemRenamed;

    friend bool operator==(const FilesystemEvent&, const FilesystemEvent&) = default;
};

} // namespace kestrum
