#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/workflow/WorkflowMediaAssetSelection.h"
#include "app/settings/SettingsDestination.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class ScopedURL;
}

namespace vantrel {

class TabContext;

// Request values: each carries a random `id` drawn when it is raised; the
// presenter keys its sheet or alert by it. They have no equality: writing
// one always notifies. A request holds its tab strongly.

// Folders to add to the ingest window; the window adds them whenever a
// request with a new `id` is published.
struct IngestSourcesRequest {
    QUuid id;
    std::vector<std::shared_ptr<const kestrum::ScopedURL>> sources;
};

// The Copy/Move sheet for these items of a tab.
struct MediaTransferPresentation {
    QUuid id;
    std::vector<kestrum::SessionCullable> snapshots;
    std::shared_ptr<TabContext> tab;
    // The files of each item the sheet transfers; the only field the sheet
    // changes.
    std::optional<QHash<kestrum::CullableRef, kestrum::WorkflowMediaAssetSelection>> mediaAssetSelections = {};
};

// The rename sheet for these items of a tab, with their image numbers.
struct RenamePresentation {
    QUuid id;
    std::vector<kestrum::SessionCullable> snapshots;
    std::shared_ptr<TabContext> tab;
    QHash<kestrum::CullableRef, int> imageNumbersByRef;
};

// The banner shown after an ingest.
struct IngestCompletionNotice {
    QUuid id;
    QString message;
};

// What the activity log window is to show: one run (absent: all runs),
// optionally only its issues.
struct ActivityLogRequest {
    QUuid id;
    std::optional<QUuid> groupID;
    bool showsIssuesOnly = false;
};

// The IPTC find and replace sheet over these items of a tab.
struct IPTCFindReplacePresentation {
    QUuid id;
    std::shared_ptr<TabContext> tab;
    std::vector<kestrum::SessionCullable> selectedSnapshots;
};

// The alert after saving or loading a selection list.
struct SelectionFileAlert {
    QUuid id;
    QString title;
    QString message;
};

// The sheet turning RAW-and-JPEG pairs of the photo library into JPEG only.
struct ApplePhotosRAWDeletionPresentation {
    QUuid id;
    std::vector<kestrum::SessionCullable> snapshots;
    std::shared_ptr<TabContext> tab;
};

// The one record of what the main window is asked to present next: sheets,
// alerts, tool windows and pages of other windows. An asker writes a
// property; the view that owns the presentation observes it, presents and
// (for all but the review counter) writes the empty value back when done.
// Nothing queues: a new request replaces a pending one of its kind.
//
// Flags, texts, identifiers and the settings page notify only when the
// value differs; request values notify on every write. GUI thread only.
class AppPresentationState : public QObject {
    Q_OBJECT

public:
    explicit AppPresentationState(QObject* parent = nullptr);

    // Raised by one to open the bin transfer review; never reset.
    qint64 binTransferReviewRequestID() const { return binTransferReviewRequestID_; }
    void requestBinTransferReview();

    // Show flags: set by the asker, cleared by the workspace once it has
    // opened the window.
    bool isShowingKeyboardShortcuts() const { return isShowingKeyboardShortcuts_; }
    void setIsShowingKeyboardShortcuts(bool showing);
    bool isShowingClientSelection() const { return isShowingClientSelection_; }
    void setIsShowingClientSelection(bool showing);
    bool isShowingFilterPresets() const { return isShowingFilterPresets_; }
    void setIsShowingFilterPresets(bool showing);
    bool isShowingIngest() const { return isShowingIngest_; }
    void setIsShowingIngest(bool showing);

    // Targets consumed (and cleared) by the receiving window.
    const std::optional<SettingsDestination>& requestedSettingsDestination() const
    {
        return requestedSettingsDestination_;
    }
    void setRequestedSettingsDestination(std::optional<SettingsDestination> destination);
    const std::optional<QUuid>& requestedWorkflowEditorSelectionID() const
    {
        return requestedWorkflowEditorSelectionID_;
    }
    void setRequestedWorkflowEditorSelectionID(std::optional<QUuid> workflowID);

    const std::optional<IngestSourcesRequest>& ingestSourcesRequest() const { return ingestSourcesRequest_; }
    void setIngestSourcesRequest(std::optional<IngestSourcesRequest> request);
    const std::optional<IngestCompletionNotice>& ingestCompletionNotice() const { return ingestCompletionNotice_; }
    void setIngestCompletionNotice(std::optional<IngestCompletionNotice> notice);
    // Clears the notice only while it is still the one with `noticeID` (a
    // banner's own timer must not clear a newer notice).
    void clearIngestCompletionNotice(const QUuid& noticeID);
    const std::optional<ActivityLogRequest>& activityLogRequest() const { return activityLogRequest_; }
    void setActivityLogRequest(std::optional<ActivityLogRequest> request);

    const std::optional<MediaTransferPresentation>& mediaTransferPresentation() const
    {
        return mediaTransferPresentation_;
    }
    void setMediaTransferPresentation(std::optional<MediaTransferPresentation> presentation);
    const std::optional<RenamePresentation>& renamePresentation() const { return renamePresentation_; }
    void setRenamePresentation(std::optional<RenamePresentation> presentation);
    const std::optional<IPTCFindReplacePresentation>& iptcFindReplacePresentation() const
    {
        return iptcFindReplacePresentation_;
    }
    void setIPTCFindReplacePresentation(std::optional<IPTCFindReplacePresentation> presentation);
    const std::optional<ApplePhotosRAWDeletionPresentation>& applePhotosRAWDeletionPresentation() const
    {
        return applePhotosRAWDeletionPresentation_;
    }
    void setApplePhotosRAWDeletionPresentation(std::optional<ApplePhotosRAWDeletionPresentation> presentation);
    const std::optional<SelectionFileAlert>& selectionFileAlert() const { return selectionFileAlert_; }
    void setSelectionFileAlert(std::optional<SelectionFileAlert> alert);

    // Shown as the "Grid Operation" alert, cleared when the alert is
    // dismissed; notifies only when the text differs.
    const std::optional<QString>& gridOperationErrorMessage() const { return gridOperationErrorMessage_; }
    void setGridOperationErrorMessage(std::optional<QString> message);

    // ---- Item command presentations ----
    // The quick workflow sheet for these items of a tab (absent snapshots:
    // the tab's selection).
    struct QuickWorkflowPresentation {
        QUuid id;
        std::optional<std::vector<kestrum::SessionCullable>> snapshots;
        std::shared_ptr<TabContext> tab;
    };
    // The sheet that selects a tab's items by capture date range.
    struct DateRangeSelectionPresentation {
        QUuid id;
        std::shared_ptr<TabContext> tab;
    };
    // Every assignment of the two sheets notifies.
    const std::optional<QuickWorkflowPresentation>& quickWorkflowPresentation() const
    {
        return quickWorkflowPresentation_;
    }
    void setQuickWorkflowPresentation(std::optional<QuickWorkflowPresentation> presentation)
    {
        quickWorkflowPresentation_ = std::move(presentation);
        emit quickWorkflowPresentationChanged();
    }
    Q_SIGNAL void quickWorkflowPresentationChanged();
    const std::optional<DateRangeSelectionPresentation>& dateRangeSelectionPresentation() const
    {
        return dateRangeSelectionPresentation_;
    }
    void setDateRangeSelectionPresentation(std::optional<DateRangeSelectionPresentation> presentation)
    {
        dateRangeSelectionPresentation_ = std::move(presentation);
        emit dateRangeSelectionPresentationChanged();
    }
    Q_SIGNAL void dateRangeSelectionPresentationChanged();

private:
    std::optional<QuickWorkflowPresentation> quickWorkflowPresentation_;
    std::optional<DateRangeSelectionPresentation> dateRangeSelectionPresentation_;

public:
    // ---- end of item command presentations ----

    // Whether one of the sheets that stop IPTC find and replace and
    // automatic ingest is pending: quick workflow, copy or move, rename and
    // find and replace.
    bool hasPendingItemSheet() const;

signals:
    void binTransferReviewRequestIDChanged();
    void isShowingKeyboardShortcutsChanged();
    void requestedSettingsDestinationChanged();
    void requestedWorkflowEditorSelectionIDChanged();
    void isShowingClientSelectionChanged();
    void isShowingFilterPresetsChanged();
    void isShowingIngestChanged();
    void ingestSourcesRequestChanged();
    void ingestCompletionNoticeChanged();
    void activityLogRequestChanged();
    void mediaTransferPresentationChanged();
    void renamePresentationChanged();
    void iptcFindReplacePresentationChanged();
    void applePhotosRAWDeletionPresentationChanged();
    void selectionFileAlertChanged();
    void gridOperationErrorMessageChanged();

private:
    qint64 binTransferReviewRequestID_ = 0;
    bool isShowingKeyboardShortcuts_ = false;
    std::optional<SettingsDestination> requestedSettingsDestination_;
    std::optional<QUuid> requestedWorkflowEditorSelectionID_;
    bool isShowingClientSelection_ = false;
    bool isShowingFilterPresets_ = false;
    bool isShowingIngest_ = false;
    std::optional<IngestSourcesRequest> ingestSourcesRequest_;
    std::optional<IngestCompletionNotice> ingestCompletionNotice_;
    std::optional<ActivityLogRequest> activityLogRequest_;
    std::optional<MediaTransferPresentation> mediaTransferPresentation_;
    std::optional<RenamePresentation> renamePresentation_;
    std::optional<IPTCFindReplacePresentation> iptcFindReplacePresentation_;
    std::optional<ApplePhotosRAWDeletionPresentation> applePhotosRAWDeletionPresentation_;
    std::optional<SelectionFileAlert> selectionFileAlert_;
    std::optional<QString> gridOperationErrorMessage_;
};

} // namespace vantrel
