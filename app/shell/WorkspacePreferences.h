#pragma once

#include <QObject>

#include <memory>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The workspace's own preferences. Read from the preferences at
// construction; every change is written back.
class WorkspacePreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticFileWatchingEnabled READ automaticFileWatchingEnabled WRITE setAutomaticFileWatchingEnabled
                   NOTIFY automaticFileWatchingEnabledChanged)

public:
    static inline const QString automaticFileWatchingEnabledKey = QStringLiteral("grid.automaticFileWatchingEnabled");

    explicit WorkspacePreferences(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent = nullptr);

    // Whether opened folder sources follow changes on disk; on by default.
    bool automaticFileWatchingEnabled() const { return automaticFileWatchingEnabled_; }
    void setAutomaticFileWatchingEnabled(bool enabled);

signals:
    void automaticFileWatchingEnabledChanged();

private:
    std::shared_ptr<kestrum::Preferences> preferences_;
    bool automaticFileWatchingEnabled_;
};

} // namespace vantrel
