#include "app/shell/RootView.h"

#include "app/state/AppState.h"

namespace vantrel {

RootView::RootView(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("rootView"));
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first call that finds no database opens it.
    state_.bootstrapPersistenceStore();
    if (hasStarted_)
        return;
    hasStarted_ = true;
    // No saved tabs to restore yet.
    emit launchTabRestorationCompleted();
}

} // namespace vantrel
