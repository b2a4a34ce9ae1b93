#pragma once

#include <QObject>

namespace vantrel {

// The software updater the application calls: whether a check for updates
// can start now, and the check itself. The application ships through the
// distribution's packages, so the updater of this build never offers a
// check; the interface stays for builds that bring one.
class SoftwareUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    using QObject::QObject;

    virtual bool canCheckForUpdates() const { return false; }
    virtual void checkForUpdates() {}

signals:
    void canCheckForUpdatesChanged(bool canCheck);
};

} // namespace vantrel
