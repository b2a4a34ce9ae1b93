#include "app/shell/WindowCloseGuard.h"

#include <QEvent>

namespace vantrel {

WindowCloseGuard::WindowCloseGuard(QWidget* window, bool shouldPreventClose, std::function<void()> onAttemptedClose)
    : QObject(window), window_(window), shouldPreventClose_(shouldPreventClose),
      onAttemptedClose_(std::move(onAttemptedClose))
{
    if (window_)
        window_->installEventFilter(this);
}

bool WindowCloseGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || event->type() != QEvent::Close || !shouldPreventClose_)
        return QObject::eventFilter(watched, event);
    event->ignore();
    if (onAttemptedClose_) {
        QPointer<WindowCloseGuard> guard(this);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard && guard->onAttemptedClose_)
                    guard->onAttemptedClose_();
            },
            Qt::QueuedConnection);
    }
    return true;
}

} // namespace vantrel
