#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>

class QDialog;
class QSplitter;
class QStackedWidget;

namespace vantrel {

class AppState;
class EmptyMediaSourceView;
class MediaBrowserView;
class PresentationSheet;
class RenameBlockingOverlay;
class TabContext;
class WindowOpener;

// The main window below the toolbar: the source sidebar, the browser
// column (tab strip, the current tab's browser, status bar) and the right
// panel side by side in a splitter whose widths and visibility follow the
// workspace preferences and are stored when the user drags a handle; the
// full view as a page above that layout; the rename blocking overlay on
// top. It turns the presentation requests into tool windows, sheets and
// alerts.
class WorkspaceView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWorkspaceWidth = 960;
    static constexpr int minimumWorkspaceHeight = 640;
    static constexpr double minimumSidebarWidth = 250;
    static constexpr double maximumSidebarWidth = 600;
    static constexpr double minimumRightPanelWidth = 260;
    static constexpr double maximumRightPanelWidth = 600;
    static constexpr int renameOverlayDelayMilliseconds = 300;
    static constexpr int panelAnimationMilliseconds = 200;

    explicit WorkspaceView(AppState& state, QWidget* parent = nullptr);
    ~WorkspaceView() override;

    // The open-window action for tool windows; may be null.
    void setWindowOpener(WindowOpener* opener) { windowOpener_ = opener; }
    // Opens the Settings window; may be empty.
    void setOpenSettings(std::function<void()> openSettings) { openSettings_ = std::move(openSettings); }
    // Makes the metadata-load details sheet the browser views open; may be
    // empty (the views then open none).
    using MetadataLoadDetailsSheetFactory =
        std::function<QDialog*(AppState&, const std::shared_ptr<TabContext>&, QWidget*)>;
    void setMetadataLoadDetailsSheetFactory(MetadataLoadDetailsSheetFactory factory);

    // Parts, for the window and for inspection.
    QSplitter* splitter() const { return splitter_; }
    QWidget* sidebar() const { return sidebar_; }
    QWidget* browserColumn() const { return browserColumn_; }
    // The current tab's browser; null while there is no tab.
    MediaBrowserView* browserView() const { return browserView_; }
    // What the browser area shows while there is no tab at all.
    EmptyMediaSourceView* noTabView() const { return noTabView_; }
    QWidget* inspector() const { return inspector_; }
    QStackedWidget* layers() const { return layers_; }
    QWidget* workspaceLayout() const { return workspaceLayout_; }
    QWidget* fullViewPage() const { return fullViewPage_; }
    RenameBlockingOverlay* renameOverlay() const { return renameOverlay_; }
    PresentationSheet* quickWorkflowSheet() const { return quickWorkflowSheet_; }
    PresentationSheet* mediaTransferSheet() const { return mediaTransferSheet_; }
    PresentationSheet* renameSheet() const { return renameSheet_; }
    PresentationSheet* dateRangeSelectionSheet() const { return dateRangeSelectionSheet_; }
    PresentationSheet* applePhotosRAWDeletionSheet() const { return applePhotosRAWDeletionSheet_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeBrowserColumn();
    void applyPanelVisibility();
    // Shows or hides a panel by animating the share of its width shown.
    void animatePanel(QVariantAnimation& animation, double shown, bool visible, QWidget* panel);
    void applyPanelSizes();
    void storeDraggedWidth(int handleIndex);
    void updateLayers();
    void selectedTabChanged();
    void followCurrentTab();
    void showBrowserOf(const std::shared_ptr<TabContext>& tab);
    void restartRenameOverlay();
    void openWindow(const QString& windowID);
    void reactToKeyboardShortcutsRequest();
    void reactToClientSelectionRequest();
    void reactToFilterPresetsRequest();
    void reactToIngestRequest();
    void presentSelectionFileAlert();
    void presentGridOperationError();

    AppState& state_;
    WindowOpener* windowOpener_ = nullptr;
    std::function<void()> openSettings_;
    bool hasAppeared_ = false;

    QStackedWidget* layers_;
    QWidget* workspaceLayout_;
    QWidget* fullViewPage_;
    QWidget* missingFullViewPage_;
    QSplitter* splitter_;
    QWidget* sidebar_;
    QWidget* inspector_;
    QWidget* browserColumn_ = nullptr;
    QStackedWidget* browserArea_ = nullptr;
    // The view of the current tab, made anew whenever another tab is shown.
    MediaBrowserView* browserView_ = nullptr;
    EmptyMediaSourceView* noTabView_ = nullptr;
    MetadataLoadDetailsSheetFactory makeMetadataLoadDetailsSheet_;
    RenameBlockingOverlay* renameOverlay_;
    QVariantAnimation sidebarReveal_;
    QVariantAnimation rightPanelReveal_;
    double sidebarShown_ = 1;
    double rightPanelShown_ = 1;
    QTimer renameOverlayTimer_;
    std::shared_ptr<TabContext> currentTab_;
    QMetaObject::Connection currentTabRenaming_;

    PresentationSheet* quickWorkflowSheet_;
    PresentationSheet* mediaTransferSheet_;
    PresentationSheet* renameSheet_;
    PresentationSheet* dateRangeSelectionSheet_;
    PresentationSheet* applePhotosRAWDeletionSheet_;
};

} // namespace vantrel
