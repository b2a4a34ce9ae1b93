#include "app/shell/MainWindowActivation.h"

#include <QApplication>
#include <QToolBar>
#include <QWidget>

namespace vantrel {

bool bringMainWindowToFront()
{
    QWidget* window = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (!candidate->isWindow())
            continue;
        const bool hasMainToolbar = candidate->findChild<QToolBar*>(QStringLiteral("MainToolbar")) != nullptr;
        if (hasMainToolbar || candidate->windowTitle() == QApplication::applicationName()) {
            window = candidate;
            break;
        }
    }
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace vantrel
