#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace kestrum {
class ImageAnalysisService;
class ImageRenditionService;
} // namespace kestrum

namespace vantrel {

class AppState;
class IngestCompletionNotification;
class PresentationSheet;
class WindowOpener;
class WorkspaceView;

// The main window's content: the workspace, shown at once, and around it
// the work that belongs to the window as a whole. When it first appears it
// hands the memory-cache limits and thumbnail read concurrency to the
// engine's services, opens the database, allows manifest publishing,
// restores the tabs and then announces it; it keeps those limits in step
// with their preferences; it opens the ingest window by itself when a
// camera card (a volume with a DCIM folder) is mounted, and once at start
// for a card already mounted; it refreshes the open tabs each time the
// application becomes active; it shows the ingest completion banner and
// the IPTC find and replace sheet.
class RootView : public QWidget {
    Q_OBJECT

public:
    static inline const QString ingestAutoOpenOnSDCardMountKey = QStringLiteral("ingest.autoOpenOnSDCardMount");
    // Mounts of the same volume closer together than this open ingest once.
    static constexpr qint64 autoIngestRepeatMilliseconds = 2000;

    explicit RootView(AppState& state, QWidget* parent = nullptr);
    ~RootView() override;

    WorkspaceView& workspace() const { return *workspace_; }
    // The open-window action for tool windows; may be null.
    void setWindowOpener(WindowOpener* opener);
    // Opens the Settings window; may be empty.
    void setOpenSettings(std::function<void()> openSettings);
    // The engine services the limits go to (the process-wide ones unless
    // set before the view first appears).
    void setRenditionService(std::shared_ptr<kestrum::ImageRenditionService> service);
    void setAnalysisService(std::shared_ptr<kestrum::ImageAnalysisService> service);

    // Whether a mounted card may open the ingest window now: the preference
    // is on, no sidebar transfer runs and no quick workflow, copy or move,
    // rename or find and replace sheet is up.
    bool canAutoOpenIngest() const;
    // Opens the ingest window for the volume, unless it did so for the same
    // volume within the last two seconds.
    void autoOpenIngest(const QString& volumePath);

    // Hands the three cache limits to the caches; an unchanged limit leaves
    // its cache intact.
    void applyCacheLimits();

    PresentationSheet& iptcFindReplaceSheet() const { return *iptcFindReplaceSheet_; }
    IngestCompletionNotification& ingestCompletionNotification() const { return *ingestCompletionNotification_; }

signals:
    // The launch restoration of tabs has completed: queued folders may open.
    void launchTabRestorationCompleted();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startUp();
    void continueStartUpWithStore();
    void finishStartUp();
    void checkAlreadyMountedVolumes();
    void volumeMounted(const QString& rootPath);
    void volumeUnmounted(const QString& rootPath);
    void applicationBecameActive();
    void preferenceChanged(const QString& key);
    qint64 storedInteger(const QString& key, qint64 defaultValue) const;

    AppState& state_;
    WindowOpener* windowOpener_ = nullptr;
    WorkspaceView* workspace_;
    IngestCompletionNotification* ingestCompletionNotification_;
    PresentationSheet* iptcFindReplaceSheet_;
    std::shared_ptr<kestrum::ImageRenditionService> renditionService_;
    std::shared_ptr<kestrum::ImageAnalysisService> analysisService_;
    bool hasAppeared_ = false;
    bool didCheckAlreadyMountedVolumes_ = false;
    std::optional<QString> lastAutoIngestVolumePath_;
    QElapsedTimer lastAutoIngestDate_;
    QMetaObject::Connection storeOpened_;
    QMetaObject::Connection storeFailed_;
    std::stop_source stop_;
};

} // namespace vantrel
