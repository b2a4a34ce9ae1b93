#pragma once

#include <QWidget>

namespace vantrel {

class AppState;

// The main window's content: the workspace, with the start-up work that
// runs when it first appears.
class RootView : public QWidget {
    Q_OBJECT

public:
    explicit RootView(AppState& state, QWidget* parent = nullptr);

signals:
    // The saved tabs are restored: folders queued from outside may open.
    void launchTabRestorationCompleted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& state_;
    bool hasStarted_ = false;
};

} // namespace vantrel
