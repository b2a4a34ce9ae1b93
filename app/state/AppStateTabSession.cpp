#include "app/state/AppState.h"

#include "Kestrum/core/Preferences.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabSession.h"

#include <QPointer>

namespace vantrel {

void AppState::restoreTabsAtLaunch(std::function<void()> done)
{
    auto finish = [done = std::move(done)] {
        if (done)
            done();
    };
    if (hasAttemptedTabRestoration_) {
        finish();
        return;
    }
    // Recorded before anything is awaited: a second call returns at once.
    hasAttemptedTabRestoration_ = true;
    if (!preferences_->boolValue(restoreTabsOnLaunchKey, true)) {
        qCInfo(lcTabRestoration).noquote() << QStringLiteral("Tab restoration is disabled by the launch preference.");
        hasCompletedTabRestoration_ = true;
        finish();
        return;
    }
    std::optional<TabSession::Restored> restored = TabSession::read(*preferences_);
    if (!restored) {
        qCCritical(lcTabRestoration).noquote() << QStringLiteral("No restorable saved tab session was produced.");
        hasCompletedTabRestoration_ = true;
        finish();
        return;
    }
    qCInfo(lcTabRestoration).noquote() << QStringLiteral("Applying %1 restored tabs with active index %2.")
                                              .arg(restored->tabs.size())
                                              .arg(restored->activeIndex);
    tabManager_->restoreTabs(std::move(restored->tabs), restored->activeIndex);
    QPointer<AppState> weakState(this);
    loadSelectedTabSourceIfNeeded([weakState, finish = std::move(finish)] {
        if (weakState) {
            // Whatever the tabs hold after the load, the user's switches
            // included, is written, changed or not.
            TabSession::write(*weakState->preferences_, weakState->tabManager_->tabs(),
                              weakState->tabManager_->selectedTabID());
            weakState->hasCompletedTabRestoration_ = true;
        }
        finish();
    });
}

void AppState::saveTabSessionIfRestored()
{
    if (!hasCompletedTabRestoration_)
        return;
    TabSession::write(*preferences_, tabManager_->tabs(), tabManager_->selectedTabID());
}

} // namespace vantrel
