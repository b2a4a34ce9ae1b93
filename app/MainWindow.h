#pragma once

#include <QMainWindow>
#include <QStringList>

namespace vantrel {

// The application's main window. The workspace it hosts arrives with the
// application shell; until then it only keeps the folders it was asked to
// open.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Folders requested on the command line, in order.
    void openFolders(const QStringList& folders);
    QStringList requestedFolders() const { return requestedFolders_; }

private:
    QStringList requestedFolders_;
};

} // namespace vantrel
