#pragma once

#include <QMainWindow>
#include <QStringList>

namespace vantrel {

class AppState;

// The application's main window over the application state. The workspace
// it hosts arrives with the application shell; until then it keeps the
// folders it was asked to open. Its root view opens the database when shown.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);

    AppState& state() const { return state_; }

    // Folders requested on the command line, in order.
    void openFolders(const QStringList& folders);
    QStringList requestedFolders() const { return requestedFolders_; }

private:
    AppState& state_;
    QStringList requestedFolders_;
};

} // namespace vantrel
