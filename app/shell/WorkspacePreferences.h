#pragma once

#include "app/inspector/RightPanelID.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The layout of the main window that survives a restart: the sidebar and
// the right panel (shown, width, section order and expansion), the sidebar
// sections' expansion, the grid's thumbnail size and image numbers, and
// automatic file watching. Every value is read once at construction; every
// assignment writes its key at once, changed or not, and notifies only when
// the value changed. Nothing is written at construction. GUI thread only.
class WorkspacePreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticFileWatchingEnabled READ automaticFileWatchingEnabled WRITE setAutomaticFileWatchingEnabled
                   NOTIFY automaticFileWatchingEnabledChanged)

public:
    static inline const QString sidebarVisibleKey = QStringLiteral("sidebar.visible");
    static inline const QString sidebarWidthKey = QStringLiteral("sidebar.width");
    static inline const QString rightPanelVisibleKey = QStringLiteral("rightPanel.visible");
    static inline const QString rightPanelWidthKey = QStringLiteral("rightPanel.width");
    static inline const QString rightPanelOrderKey = QStringLiteral("rightPanel.order");
    static inline const QString rightPanelWorkflowsExpandedKey = QStringLiteral("rightPanel.workflows.expanded");
    static inline const QString rightPanelFileInfoExpandedKey = QStringLiteral("rightPanel.fileInfo.expanded");
    static inline const QString rightPanelEXIFCorrectionsExpandedKey =
        QStringLiteral("rightPanel.exifCorrections.expanded");
    static inline const QString rightPanelIPTCEditorExpandedKey = QStringLiteral("rightPanel.iptcEditor.expanded");
    static inline const QString rightPanelStatisticsExpandedKey = QStringLiteral("rightPanel.statistics.expanded");
    static inline const QString automaticFileWatchingEnabledKey = QStringLiteral("grid.automaticFileWatchingEnabled");
    static inline const QString gridItemSizeKey = QStringLiteral("grid.itemSize");
    static inline const QString showGridImageNumbersKey = QStringLiteral("grid.showImageNumbers");
    static inline const QString sidebarFoldersExpandedKey = QStringLiteral("sidebar.bookmarksExpanded");
    static inline const QString sidebarVolumesExpandedKey = QStringLiteral("sidebar.volumes.expanded");
    static inline const QString sidebarNetworkLocationsExpandedKey = QStringLiteral("sidebar.network.expanded");
    static inline const QString sidebarRemoteLocationsExpandedKey = QStringLiteral("sidebar.remote.expanded");
    static inline const QString sidebarApplePhotosExpandedKey = QStringLiteral("sidebar.applePhotosExpanded");

    static constexpr double minimumRightPanelWidth = 260;
    static constexpr double minimumGridItemSize = 150;
    static constexpr double maximumGridItemSize = 550;
    static constexpr double gridItemSizeStep = 25;

    explicit WorkspacePreferences(std::shared_ptr<kestrum::Preferences> preferences, QObject* parent = nullptr);

    bool isSidebarVisible() const { return isSidebarVisible_; }
    void setIsSidebarVisible(bool visible);
    double sidebarWidth() const { return sidebarWidth_; }
    void setSidebarWidth(double width);
    bool isRightPanelVisible() const { return isRightPanelVisible_; }
    void setIsRightPanelVisible(bool visible);
    // At least 260 when read.
    double rightPanelWidth() const { return rightPanelWidth_; }
    void setRightPanelWidth(double width);

    // Every section at least once after reading; assignments are stored as
    // given.
    const std::vector<RightPanelID>& rightPanelOrder() const { return rightPanelOrder_; }
    void setRightPanelOrder(std::vector<RightPanelID> order);
    // Exchanges the section with the one `offset` places away (negative:
    // up); nothing when the section is absent or the target is outside.
    void moveRightPanel(RightPanelID section, int offset);

    bool isRightPanelWorkflowsExpanded() const { return isRightPanelWorkflowsExpanded_; }
    void setIsRightPanelWorkflowsExpanded(bool expanded);
    bool isRightPanelFileInfoExpanded() const { return isRightPanelFileInfoExpanded_; }
    void setIsRightPanelFileInfoExpanded(bool expanded);
    bool isRightPanelEXIFCorrectionsExpanded() const { return isRightPanelEXIFCorrectionsExpanded_; }
    void setIsRightPanelEXIFCorrectionsExpanded(bool expanded);
    bool isRightPanelIPTCEditorExpanded() const { return isRightPanelIPTCEditorExpanded_; }
    void setIsRightPanelIPTCEditorExpanded(bool expanded);
    bool isRightPanelStatisticsExpanded() const { return isRightPanelStatisticsExpanded_; }
    void setIsRightPanelStatisticsExpanded(bool expanded);

    // Whether opened folder sources follow changes on disk; on by default.
    bool automaticFileWatchingEnabled() const { return automaticFileWatchingEnabled_; }
    void setAutomaticFileWatchingEnabled(bool enabled);

    // The grid's thumbnail size in points; kept within 150…550 when read.
    double gridItemSize() const { return gridItemSize_; }
    void setGridItemSize(double size);
    // Changes the size by 25 points a step, within 150…550; answers whether
    // it changed (nothing is written otherwise).
    bool adjustGridItemSize(int steps);
    bool showGridImageNumbers() const { return showGridImageNumbers_; }
    void setShowGridImageNumbers(bool shows);

    bool sidebarFoldersExpanded() const { return sidebarFoldersExpanded_; }
    void setSidebarFoldersExpanded(bool expanded);
    bool sidebarVolumesExpanded() const { return sidebarVolumesExpanded_; }
    void setSidebarVolumesExpanded(bool expanded);
    bool sidebarNetworkLocationsExpanded() const { return sidebarNetworkLocationsExpanded_; }
    void setSidebarNetworkLocationsExpanded(bool expanded);
    bool sidebarRemoteLocationsExpanded() const { return sidebarRemoteLocationsExpanded_; }
    void setSidebarRemoteLocationsExpanded(bool expanded);
    bool sidebarApplePhotosExpanded() const { return sidebarApplePhotosExpanded_; }
    void setSidebarApplePhotosExpanded(bool expanded);

signals:
    void isSidebarVisibleChanged();
    void sidebarWidthChanged();
    void isRightPanelVisibleChanged();
    void rightPanelWidthChanged();
    void rightPanelOrderChanged();
    void isRightPanelWorkflowsExpandedChanged();
    void isRightPanelFileInfoExpandedChanged();
    void isRightPanelEXIFCorrectionsExpandedChanged();
    void isRightPanelIPTCEditorExpandedChanged();
    void isRightPanelStatisticsExpandedChanged();
    void automaticFileWatchingEnabledChanged();
    void gridItemSizeChanged();
    void showGridImageNumbersChanged();
    void sidebarFoldersExpandedChanged();
    void sidebarVolumesExpandedChanged();
    void sidebarNetworkLocationsExpandedChanged();
    void sidebarRemoteLocationsExpandedChanged();
    void sidebarApplePhotosExpandedChanged();

private:
    using Signal = void (WorkspacePreferences::*)();
    double readDouble(const QString& key, double defaultValue) const;
    std::vector<RightPanelID> readRightPanelOrder() const;
    void assignBool(bool& stored, bool value, const QString& key, Signal changed);
    void assignDouble(double& stored, double value, const QString& key, Signal changed);
    void writeRightPanelOrder();

    std::shared_ptr<kestrum::Preferences> preferences_;
    bool isSidebarVisible_;
    double sidebarWidth_;
    bool isRightPanelVisible_;
    double rightPanelWidth_;
    std::vector<RightPanelID> rightPanelOrder_;
    bool isRightPanelWorkflowsExpanded_;
    bool isRightPanelFileInfoExpanded_;
    bool isRightPanelEXIFCorrectionsExpanded_;
    bool isRightPanelIPTCEditorExpanded_;
    bool isRightPanelStatisticsExpanded_;
    bool automaticFileWatchingEnabled_;
    double gridItemSize_;
    bool showGridImageNumbers_;
    bool sidebarFoldersExpanded_;
    bool sidebarVolumesExpanded_;
    bool sidebarNetworkLocationsExpanded_;
    bool sidebarRemoteLocationsExpanded_;
    bool sidebarApplePhotosExpanded_;
};

} // namespace vantrel
