#include "app/shell/CheckForUpdatesAction.h"

#include "app/shell/SoftwareUpdater.h"

namespace vantrel {

CheckForUpdatesAction::CheckForUpdatesAction(SoftwareUpdater* updater, QObject* parent)
    : QAction(tr("Check for Updates\u2026"), parent), updater_(updater)
{
    setObjectName(QStringLiteral("checkForUpdates"));
    setEnabled(false);
    if (!updater_)
        return;
    setEnabled(updater_->canCheckForUpdates());
    connect(updater_, &SoftwareUpdater::canCheckForUpdatesChanged, this, &QAction::setEnabled);
    connect(this, &QAction::triggered, this, [this] {
        if (updater_)
            updater_->checkForUpdates();
    });
}

} // namespace vantrel
