#include "app/browser/MetadataLoadDetailsSheet.h"

#include "app/browser/MetadataLoadDetails.h"
#include "app/common/SymbolIcon.h"
#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel {

namespace {

QFrame* metadataSheetDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

MetadataLoadDetailsSheet::MetadataLoadDetailsSheet(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent)
    : QDialog(parent), state_(state), tab_(std::move(tab))
{
    setObjectName(QStringLiteral("metadataLoadDetailsSheet"));
    setWindowTitle(tr("Metadata"));
    build();
    if (tab_)
        connect(tab_.get(), &TabContext::metadataLoadIssueChanged, this, &MetadataLoadDetailsSheet::issueChanged);
    refresh();
}

MetadataLoadDetailsSheet* MetadataLoadDetailsSheet::present(AppState& state, std::shared_ptr<TabContext> tab,
                                                            QWidget* parent)
{
    auto* sheet = new MetadataLoadDetailsSheet(state, std::move(tab), parent ? parent->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

void MetadataLoadDetailsSheet::build()
{
    setFixedSize(sheetWidth, sheetHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);
    emptyPage_ = new QWidget(pages_);
    pages_->addWidget(emptyPage_);

    issuePage_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(issuePage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 10);
    header->setSpacing(10);
    auto* symbol = new QLabel(issuePage_);
    symbol->setPixmap(symbolIcon(u"exclamationmark.triangle.fill").pixmap(24, 24));
    header->addWidget(symbol);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(tr("Metadata"), issuePage_);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    titles->addWidget(title);
    summary_ = new QLabel(issuePage_);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(summary_);
    header->addLayout(titles);
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(metadataSheetDivider(issuePage_));

    table_ = new QTableWidget(0, 2, issuePage_);
    table_->setObjectName(QStringLiteral("failures"));
    table_->setHorizontalHeaderLabels({tr("Item"), tr("Details")});
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setShowGrid(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, sheetWidth / 3);
    table_->viewport()->setBackgroundRole(QPalette::Window);
    column->addWidget(table_, 1);
    column->addWidget(metadataSheetDivider(issuePage_));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 10, 16, 10);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    doneButton_ = new QPushButton(tr("Done"), issuePage_);
    doneButton_->setAutoDefault(false);
    connect(doneButton_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(doneButton_);
    retryButton_ = new QPushButton(tr("Retry"), issuePage_);
    retryButton_->setDefault(true);
    connect(retryButton_, &QPushButton::clicked, this, &MetadataLoadDetailsSheet::retry);
    buttons->addWidget(retryButton_);
    column->addLayout(buttons);
    pages_->addWidget(issuePage_);
}

void MetadataLoadDetailsSheet::issueChanged()
{
    // The tab no longer has an issue: every item loaded, or it was cleared.
    if (!tab_->metadataLoadIssue()) {
        accept();
        return;
    }
    refresh();
}

void MetadataLoadDetailsSheet::refresh()
{
    const std::optional<MetadataLoadIssue>& issue = tab_ ? tab_->metadataLoadIssue() : std::nullopt;
    if (!issue) {
        pages_->setCurrentWidget(emptyPage_);
        return;
    }
    pages_->setCurrentWidget(issuePage_);
    summary_->setText(MetadataLoadDetails::summary(*issue));
    const std::vector<MetadataLoadDetails::Row> rows = MetadataLoadDetails::rows(*issue);
    table_->setRowCount(int(rows.size()));
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    for (int row = 0; row < int(rows.size()); ++row) {
        auto* item = new QTableWidgetItem(rows[size_t(row)].item);
        item->setToolTip(rows[size_t(row)].item);
        table_->setItem(row, 0, item);
        auto* details = new QTableWidgetItem(rows[size_t(row)].details);
        details->setForeground(secondary);
        table_->setItem(row, 1, details);
    }
}

void MetadataLoadDetailsSheet::retry()
{
    if (isRetrying_ || !tab_)
        return;
    setIsRetrying(true);
    QPointer<MetadataLoadDetailsSheet> weakSheet(this);
    // The retry goes on when the sheet closes; it then resets nothing.
    state_.retryFailedMetadata(tab_, [weakSheet] {
        if (weakSheet)
            weakSheet->setIsRetrying(false);
    });
}

void MetadataLoadDetailsSheet::setIsRetrying(bool retrying)
{
    isRetrying_ = retrying;
    retryButton_->setEnabled(!retrying);
}

} // namespace vantrel
