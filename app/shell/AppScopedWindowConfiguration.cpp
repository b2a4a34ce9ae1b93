#include "app/shell/AppScopedWindowConfiguration.h"

#include "Kestrum/core/Preferences.h"

#include <QEvent>
#include <QGuiApplication>

namespace vantrel {

AppScopedWindowConfiguration::AppScopedWindowConfiguration(QString frameAutosaveName, bool isResizable,
                                                           std::shared_ptr<kestrum::Preferences> preferences)
    : frameAutosaveName_(std::move(frameAutosaveName)), isResizable_(isResizable), preferences_(std::move(preferences))
{
}

QString AppScopedWindowConfiguration::frameKey(const QString& frameAutosaveName)
{
    return QStringLiteral("windowFrame.") + frameAutosaveName;
}

bool AppScopedWindowConfiguration::configure(QWidget* window)
{
    if (!window || window_)
        return false;
    window_ = window;
    setParent(window);
    // A floating panel: a tool window kept above its main window.
    window->setWindowFlag(Qt::Tool, true);
    // Resizability is only ever added: a window made fixed stays as it was.
    if (isResizable_)
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &AppScopedWindowConfiguration::applicationStateChanged);
    const QByteArray frame = preferences_ ? preferences_->dataValue(frameKey(frameAutosaveName_)) : QByteArray();
    return !frame.isEmpty() && window->restoreGeometry(frame);
}

bool AppScopedWindowConfiguration::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Close:
            if (window_->isVisible())
                saveFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppScopedWindowConfiguration::saveFrame()
{
    if (preferences_ && window_)
        preferences_->setValue(frameKey(frameAutosaveName_), window_->saveGeometry());
}

void AppScopedWindowConfiguration::applicationStateChanged(Qt::ApplicationState state)
{
    if (!window_)
        return;
    if (state == Qt::ApplicationActive) {
        if (isHiddenForDeactivation_)
            window_->show();
        isHiddenForDeactivation_ = false;
    } else if (state == Qt::ApplicationInactive && window_->isVisible()) {
        isHiddenForDeactivation_ = true;
        window_->hide();
    }
}

} // namespace vantrel
