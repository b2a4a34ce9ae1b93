#pragma once

#include "app/common/SymbolButton.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel {

class TabContext;
struct MetadataLoadIssue;

// The notice a tab has for the user over its content: a metadata-load
// issue wins over a read failure; none while the tab shows a load error or
// its source is disconnected (the content explains that).
enum class BrowserNoticeKind { none, metadataLoadIssue, readFailure };
BrowserNoticeKind browserNoticeKind(const TabContext& tab);

// The notice banner laid over the top edge of the browser: a warning symbol,
// the message (at most two lines) and the notice's buttons, in a capsule.
class BrowserNoticeBanner : public QWidget {
    Q_OBJECT

public:
    explicit BrowserNoticeBanner(QWidget* parent = nullptr);

    // Shows the tab's notice, or hides the banner when it has none.
    void showNotice(const TabContext& tab);

    BrowserNoticeKind kind() const { return kind_; }
    QString message() const;
    // The width that shows the message on one line.
    int preferredWidth() const;
    QPushButton* detailsButton() const { return detailsButton_; }
    QPushButton* retryButton() const { return retryButton_; }
    SymbolButton* dismissButton() const { return dismissButton_; }

signals:
    void detailsRequested();
    void retryRequested(BrowserNoticeKind kind);
    void dismissRequested(BrowserNoticeKind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BrowserNoticeKind kind_ = BrowserNoticeKind::none;
    QLabel* messageLabel_;
    QPushButton* detailsButton_;
    QPushButton* retryButton_;
    SymbolButton* dismissButton_;
};

} // namespace vantrel
