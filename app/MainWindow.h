#pragma once

#include <QMainWindow>

#include <functional>

namespace vantrel {

class AppState;
class RootView;

// The application's main window over the application state, with the
// root view as its content. Closing it asks the quit handler (which may
// keep the application running); without one it simply closes.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);

    AppState& state() const { return state_; }
    RootView& rootView() const { return *rootView_; }

    // Called instead of closing when the user closes the window.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppState& state_;
    RootView* rootView_;
    std::function<void()> closeHandler_;
};

} // namespace vantrel
