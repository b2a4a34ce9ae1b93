#pragma once

#include "app/browser/MediaBrowserContent.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class AppState;
class BrowserNoticeBanner;
class ClientSelectionEmptyState;
class ContentUnavailablePanel;
class EmptyMediaSourceView;
class GridToastView;
class MediaGridView;
class SourceDropHighlight;
class SourceOpenDropContainer;
class TabContext;
struct SourceOpenDropItem;

// The browser area of one tab: the tab's items (the grid page, which the
// list mode shows too until the list exists) or the state that stands in
// for them, with the notice banner over the top edge, the grid toast over
// the bottom edge, the "Device Metadata" notice and the metadata-load
// details sheet. Folders and FTP folders dropped anywhere on it open as
// sources in new tabs (with their subfolders while Alt is held). It keeps
// no model of its own: everything is read from the tab and the state and
// re-read when they change. The workspace makes one per shown tab.
class MediaBrowserView : public QWidget {
    Q_OBJECT

public:
    // The preference behind the "Don’t Show Again" toggle of the camera
    // notice.
    static inline const QString suppressCameraAccessNoticeKey = QStringLiteral("camera.suppressAccessNotice");

    // Makes the metadata-load details sheet for the tab over `parent`; the
    // view opens it and follows its closing.
    using MetadataLoadDetailsSheetFactory =
        std::function<QDialog*(AppState& state, const std::shared_ptr<TabContext>& tab, QWidget* parent)>;

    MediaBrowserView(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent = nullptr);
    ~MediaBrowserView() override;

    const std::shared_ptr<TabContext>& tab() const { return tab_; }
    void setMetadataLoadDetailsSheetFactory(MetadataLoadDetailsSheetFactory factory)
    {
        makeMetadataLoadDetailsSheet_ = std::move(factory);
    }

    // The content chosen for the tab now and the page showing it.
    MediaBrowserContent content() const { return content_; }
    QWidget* currentPage() const;
    QWidget* page(MediaBrowserContent content) const;
    // The panel of a state shown as a content-unavailable panel; null for
    // the others.
    ContentUnavailablePanel* panel(MediaBrowserContent content) const;
    // The tab's grid (shown for the list mode too until the list exists).
    MediaGridView* gridPage() const { return gridPage_; }
    // A drag out of the grid is under way: no source drop is taken.
    EmptyMediaSourceView* emptySourceView() const { return emptySourceView_; }
    ClientSelectionEmptyState* clientSelectionEmptyState() const { return clientSelectionEmptyState_; }
    QProgressBar* loadingProgressBar() const { return loadingProgressBar_; }
    QWidget* loadingProgressColumn() const { return loadingProgressColumn_; }
    BrowserNoticeBanner* noticeBanner() const { return noticeBanner_; }
    GridToastView* gridToastView() const { return gridToast_; }
    QWidget* dropHighlight() const;
    // Where folders are dropped to open; told when a grid drag runs.
    SourceOpenDropContainer* sourceOpenDropContainer() const { return sourceOpenDropContainer_; }
    // The camera notice while it is shown.
    QMessageBox* deviceMetadataNotice() const;
    QDialog* metadataLoadDetailsSheet() const { return metadataLoadDetailsSheet_; }

    // View state.
    bool isSourceDropTargeted() const { return isSourceDropTargeted_; }
    void setSourceDropTargeted(bool targeted);
    bool isMetadataLoadDetailsPresented() const { return isMetadataLoadDetailsPresented_; }
    void setMetadataLoadDetailsPresented(bool presented);
    bool suppressCameraAccessNotice() const;
    void setSuppressCameraAccessNotice(bool suppress);

    // Actions of the states and notices.
    void reloadSource();
    void closeTab();
    void selectFolder(bool includesSubfolders);
    void disableGrouping();
    void clearAllFilters();
    void retryMetadataLoad();
    void dismissReadFailure();
    // Opens the dropped items one after another; returns at once.
    void handleSourceDrop(const std::vector<SourceOpenDropItem>& items, bool includesSubfolders);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPages();
    ContentUnavailablePanel* addPanel(MediaBrowserContent content, const QString& title, const QString& symbol);
    void observeTab();
    void refresh();
    void refreshLoadingProgress();
    void layOutOverlays();
    void presentDeviceMetadataNoticeIfNeeded();
    void metadataLoadIssueChanged();

    AppState& state_;
    std::shared_ptr<TabContext> tab_;
    MetadataLoadDetailsSheetFactory makeMetadataLoadDetailsSheet_;
    MediaBrowserContent content_ = MediaBrowserContent::noSource;
    bool isSourceDropTargeted_ = false;
    bool isMetadataLoadDetailsPresented_ = false;

    QStackedWidget* pages_;
    std::map<MediaBrowserContent, QWidget*> pageByContent_;
    MediaGridView* gridPage_ = nullptr;
    EmptyMediaSourceView* emptySourceView_ = nullptr;
    ClientSelectionEmptyState* clientSelectionEmptyState_ = nullptr;
    QWidget* loadingProgressColumn_ = nullptr;
    QLabel* loadingProgressTitle_ = nullptr;
    QProgressBar* loadingProgressBar_ = nullptr;
    BrowserNoticeBanner* noticeBanner_;
    GridToastView* gridToast_;
    SourceDropHighlight* dropHighlight_;
    SourceOpenDropContainer* sourceOpenDropContainer_;
    QPointer<QDialog> deviceMetadataNotice_;
    QPointer<QDialog> metadataLoadDetailsSheet_;
};

} // namespace vantrel
