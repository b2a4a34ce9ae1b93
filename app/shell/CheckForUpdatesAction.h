#pragma once

#include <QAction>
#include <QPointer>

namespace vantrel {

class SoftwareUpdater;

// The command "Check for Updates…": enabled exactly while the updater says
// a check can start (disabled before it has said anything), following each
// change at once; triggering it asks the updater to check.
class CheckForUpdatesAction : public QAction {
    Q_OBJECT

public:
    CheckForUpdatesAction(SoftwareUpdater* updater, QObject* parent = nullptr);

private:
    QPointer<SoftwareUpdater> updater_;
};

} // namespace vantrel
