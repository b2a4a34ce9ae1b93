#pragma once

#include <QMainWindow>

#include <functional>

namespace vantrel {

class AppState;
class RootView;

// The application's main window over the application state, with the
// root view as its content. Closing it asks the quit handler (which may
// keep the application running); without one it simply closes. Its size
// and place are kept in the preferences and restored at the next start.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The preference holding the window's geometry (Qt's saveGeometry()).
    static QString geometryKey();

    AppState& state() const { return state_; }
    RootView& rootView() const { return *rootView_; }

    // Called instead of closing when the user closes the window.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void restoreSavedGeometry();
    void saveGeometryPreference() const;

    AppState& state_;
    RootView* rootView_;
    std::function<void()> closeHandler_;
    bool hasBeenShown_ = false;
};

} // namespace vantrel
