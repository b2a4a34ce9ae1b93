#pragma once

#include "platform/VolumeMonitor.h"

namespace vantrel::test {

// Volumes mounted and unmounted by hand; reports are emitted at once on the
// calling thread.
class FakeVolumeMonitor final : public VolumeMonitor {
public:
    QStringList mountedVolumePaths() const override { return mounted; }

    void mount(const QString& rootPath)
    {
        mounted.append(rootPath);
        emit volumeMounted(rootPath);
    }
    void unmount(const QString& rootPath)
    {
        mounted.removeAll(rootPath);
        emit volumeUnmounted(rootPath);
    }

    QStringList mounted;
};

} // namespace vantrel::test
