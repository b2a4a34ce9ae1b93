#pragma once

#include <QDropEvent>

namespace vantrel {

// Answers a drag over a target: refused with Qt::IgnoreAction, otherwise
// accepted with that action.
inline void answerDrag(QDropEvent& event, Qt::DropAction action)
{
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
}

} // namespace vantrel
