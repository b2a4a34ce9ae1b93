#pragma once

#include "platform/CameraDevice.h"

#include <QObject>

namespace vantrel {

// Finds the cameras connected to this machine and reports them as they come
// and go. Reports are signals, emitted on whatever thread the
// implementation watches from: receivers in another thread get them queued,
// in order. Every device found is reported once as added, then as renamed
// when its name changes, and once as removed when it goes away.
class CameraDiscovery : public QObject {
    Q_OBJECT

public:
    ~CameraDiscovery() override;

    // Whether discovery runs (start() was called).
    virtual bool isBrowsing() const = 0;
    // Starts watching; the devices present now are reported as added. Once
    // started, discovery runs until the object is destroyed.
    virtual void start() = 0;

signals:
    void deviceAdded(const vantrel::CameraDevice& device);
    void deviceRemoved(const vantrel::CameraDevice& device);
    void deviceNameChanged(const vantrel::CameraDevice& device);

protected:
    explicit CameraDiscovery(QObject* parent = nullptr);
};

} // namespace vantrel
