#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vantrel {

// Lets a window's content refuse close requests while a condition holds
// and learn that a close was attempted. A refused close calls
// `onAttemptedClose` later on the GUI thread, never inside the request, so
// it may show an alert. When the guard lets a close through, the window's
// own closeEvent still decides. A child of the guarded window; detaches
// when destroyed.
class WindowCloseGuard : public QObject {
    Q_OBJECT

public:
    explicit WindowCloseGuard(QWidget* window, bool shouldPreventClose = false,
                              std::function<void()> onAttemptedClose = {});

    bool shouldPreventClose() const { return shouldPreventClose_; }
    void setShouldPreventClose(bool prevents) { shouldPreventClose_ = prevents; }
    void setOnAttemptedClose(std::function<void()> callback) { onAttemptedClose_ = std::move(callback); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool shouldPreventClose_;
    std::function<void()> onAttemptedClose_;
};

} // namespace vantrel
