#include "app/shell/DockMenuTray.h"

#include "app/common/ActionTitle.h"
#include "app/common/SymbolIcon.h"
#include "app/shell/ApplicationDelegate.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vantrel {

DockMenuTray::DockMenuTray(ApplicationDelegate& delegate, QObject* parent) : QObject(parent), delegate_(delegate)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    menu_ = new QMenu;
    trayIcon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    trayIcon_->setToolTip(QStringLiteral("Vantrel"));
    trayIcon_->setContextMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { fillMenu(*menu_, delegate_); });
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && delegate_.shouldHandleReopen())
            delegate_.setIsMainWindowRequested(true);
    });
    trayIcon_->show();
}

DockMenuTray::~DockMenuTray()
{
    delete menu_;
}

bool DockMenuTray::isShown() const
{
    return trayIcon_ && trayIcon_->isVisible();
}

void DockMenuTray::fillMenu(QMenu& menu, ApplicationDelegate& delegate)
{
    menu.clear();
    const std::optional<DockMenu> model = delegate.makeDockMenu();
    if (!model)
        return;
    for (const DockMenuItem& item : model->items) {
        switch (item.kind) {
        case DockMenuItem::Kind::separator:
            menu.addSeparator();
            break;
        case DockMenuItem::Kind::header: {
            QAction* header = menu.addAction(actionTitle(item.title));
            header->setEnabled(false);
            break;
        }
        case DockMenuItem::Kind::action: {
            QAction* action = menu.addAction(symbolIcon(item.iconName), actionTitle(item.title));
            action->setData(item.representedObject);
            if (item.action == DockMenuAction::activateTab) {
                action->setCheckable(true);
                action->setChecked(item.isChecked);
            }
            QObject::connect(action, &QAction::triggered, &delegate,
                             [&delegate, kind = item.action, value = item.representedObject] {
                                 switch (kind) {
                                 case DockMenuAction::activateTab:
                                     delegate.activateTabFromDock(value);
                                     break;
                                 case DockMenuAction::openBookmark:
                                     delegate.openBookmarkFromDock(value);
                                     break;
                                 case DockMenuAction::openVolume:
                                     delegate.openVolumeFromDock(value);
                                     break;
                                 case DockMenuAction::openRecentFolder:
                                     delegate.openRecentFolderFromDock(value);
                                     break;
                                 case DockMenuAction::none:
                                     break;
                                 }
                             });
            break;
        }
        }
    }
}

} // namespace vantrel
