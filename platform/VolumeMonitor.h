#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace vantrel {

// Watches the mounted volumes of this machine. A volume is named by the path
// of its root folder. Reports are signals emitted on the GUI thread.
class VolumeMonitor : public QObject {
    Q_OBJECT

public:
    ~VolumeMonitor() override;

    // The root folders of the volumes mounted now, in the order the system
    // lists them.
    virtual QStringList mountedVolumePaths() const = 0;

signals:
    void volumeMounted(const QString& rootPath);
    void volumeUnmounted(const QString& rootPath);

protected:
    explicit VolumeMonitor(QObject* parent = nullptr);
};

} // namespace vantrel
