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

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& state_;
};

} // namespace vantrel
