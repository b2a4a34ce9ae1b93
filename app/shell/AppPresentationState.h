#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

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
};

// The rename sheet for these items of a tab, with their image numbers.
struct RenamePresentation {
    QUuid id;
    std::vector<kestrum::SessionCullable> snapshots;
    std::shared_ptr<TabContext> tab;
    QHash<kestrum::CullableRef, int> imageNumbersByRef;
};

// Requests for sheets, windows and alerts of the main window, observed by
// the workspace.
class AppPresentationState : public QObject {
    Q_OBJECT

public:
    explicit AppPresentationState(QObject* parent = nullptr);

    // Shown as an error alert, cleared when the alert is dismissed; notifies
    // only when the text differs.
    const std::optional<QString>& gridOperationErrorMessage() const { return gridOperationErrorMessage_; }
    void setGridOperationErrorMessage(std::optional<QString> message);

    // Raised by one to open the bin transfer review.
    qint64 binTransferReviewRequestID() const { return binTransferReviewRequestID_; }
    void requestBinTransferReview();

    const std::optional<IngestSourcesRequest>& ingestSourcesRequest() const { return ingestSourcesRequest_; }
    void setIngestSourcesRequest(std::optional<IngestSourcesRequest> request);

    // Every assignment of the two sheets notifies.
    const std::optional<MediaTransferPresentation>& mediaTransferPresentation() const
    {
        return mediaTransferPresentation_;
    }
    void setMediaTransferPresentation(std::optional<MediaTransferPresentation> presentation);
    const std::optional<RenamePresentation>& renamePresentation() const { return renamePresentation_; }
    void setRenamePresentation(std::optional<RenamePresentation> presentation);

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

signals:
    void gridOperationErrorMessageChanged();
    void binTransferReviewRequestIDChanged();
    void ingestSourcesRequestChanged();
    void mediaTransferPresentationChanged();
    void renamePresentationChanged();

private:
    std::optional<QString> gridOperationErrorMessage_;
    qint64 binTransferReviewRequestID_ = 0;
    std::optional<IngestSourcesRequest> ingestSourcesRequest_;
    std::optional<MediaTransferPresentation> mediaTransferPresentation_;
    std::optional<RenamePresentation> renamePresentation_;
};

} // namespace vantrel
