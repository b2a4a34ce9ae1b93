#pragma once

#include "platform/VolumeMonitor.h"

#include <memory>

namespace vantrel {

// The mounted volumes as GIO's volume monitor sees them (every mount with a
// local root folder: cards, disks, disk images, mounted shares). Its reports
// arrive through the GLib main context, which Qt's GUI event loop runs.
class GioVolumeMonitor final : public VolumeMonitor {
    Q_OBJECT

public:
    explicit GioVolumeMonitor(QObject* parent = nullptr);
    ~GioVolumeMonitor() override;

    QStringList mountedVolumePaths() const override;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace vantrel
