#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;

namespace vantrel {

class ApplicationDelegate;

// The tray icon whose menu lists the open tabs, saved folders, volumes and
// recent folders, built anew from the live state each time it opens. Shown
// only where the desktop offers a system tray.
class DockMenuTray : public QObject {
    Q_OBJECT

public:
    DockMenuTray(ApplicationDelegate& delegate, QObject* parent = nullptr);
    ~DockMenuTray() override;

    bool isShown() const;
    // Fills `menu` from the delegate's current menu model; empty when the
    // delegate has nothing to list.
    static void fillMenu(QMenu& menu, ApplicationDelegate& delegate);

private:
    ApplicationDelegate& delegate_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace vantrel
