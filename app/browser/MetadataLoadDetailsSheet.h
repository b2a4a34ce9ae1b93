#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace vantrel {

class AppState;
class TabContext;

// The sheet that lists the items of a tab whose metadata could not be
// loaded, with the reason for each, and retries their reads. It follows the
// tab's metadata-load issue and closes itself when the tab no longer has
// one; without an issue it is empty.
class MetadataLoadDetailsSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 620;
    static constexpr int sheetHeight = 400;

    MetadataLoadDetailsSheet(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent = nullptr);

    // Opens the sheet for the tab as a window-modal sheet over `parent`'s
    // window; it deletes itself when closed.
    static MetadataLoadDetailsSheet* present(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent);

    bool isRetrying() const { return isRetrying_; }
    // Reads the failed items again; the outcome shows through the tab's
    // issue. Nothing while a retry of this sheet runs.
    void retry();

    // Parts, for inspection.
    QStackedWidget* pages() const { return pages_; }
    QLabel* summaryLabel() const { return summary_; }
    QTableWidget* table() const { return table_; }
    QPushButton* doneButton() const { return doneButton_; }
    QPushButton* retryButton() const { return retryButton_; }

private:
    void build();
    void issueChanged();
    void refresh();
    void setIsRetrying(bool retrying);

    AppState& state_;
    std::shared_ptr<TabContext> tab_;
    bool isRetrying_ = false;
    QStackedWidget* pages_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QWidget* issuePage_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QPushButton* retryButton_ = nullptr;
};

} // namespace vantrel
