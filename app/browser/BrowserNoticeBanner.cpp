#include "app/browser/BrowserNoticeBanner.h"

#include "app/browser/MetadataLoadDetails.h"

#include "app/common/SymbolIcon.h"
#include "app/tabs/MetadataLoadIssue.h"
#include "app/tabs/TabContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace vantrel {

namespace {

constexpr int noticeSymbolSize = 16;

} // namespace

BrowserNoticeKind browserNoticeKind(const TabContext& tab)
{
    if (tab.errorMessage() || !tab.connectionState().isConnected())
        return BrowserNoticeKind::none;
    if (tab.metadataLoadIssue())
        return BrowserNoticeKind::metadataLoadIssue;
    if (tab.readFailureMessage())
        return BrowserNoticeKind::readFailure;
    return BrowserNoticeKind::none;
}

BrowserNoticeBanner::BrowserNoticeBanner(QWidget* parent)
    : QWidget(parent), messageLabel_(new QLabel(this)), detailsButton_(new QPushButton(tr("Details"), this)),
      retryButton_(new QPushButton(tr("Retry"), this)), dismissButton_(new SymbolButton(QStringLiteral("xmark"), this))
{
    setObjectName(QStringLiteral("browserNoticeBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);

    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("noticeSymbol"));
    QPixmap warning = symbolIcon(QStringLiteral("exclamationmark.triangle.fill")).pixmap(noticeSymbolSize);
    if (!warning.isNull()) {
        // The warning symbol is drawn in orange whatever the theme's colour.
        QPainter tint(&warning);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(warning.rect(), QColor(255, 149, 0));
    }
    symbol->setPixmap(warning);
    row->addWidget(symbol);

    messageLabel_->setObjectName(QStringLiteral("noticeMessage"));
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setWordWrap(true);
    messageLabel_->setMaximumHeight(messageLabel_->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(messageLabel_, 1);

    for (QPushButton* button : {detailsButton_, retryButton_})
        button->setAutoDefault(false);
    row->addWidget(detailsButton_);
    row->addWidget(retryButton_);
    dismissButton_->setObjectName(QStringLiteral("noticeDismiss"));
    dismissButton_->setFixedSize(noticeSymbolSize, noticeSymbolSize);
    dismissButton_->setAccessibleName(tr("Dismiss"));
    dismissButton_->setToolTip(tr("Dismiss"));
    row->addWidget(dismissButton_);

    connect(detailsButton_, &QPushButton::clicked, this, &BrowserNoticeBanner::detailsRequested);
    connect(retryButton_, &QPushButton::clicked, this, [this] { emit retryRequested(kind_); });
    connect(dismissButton_, &QPushButton::clicked, this, [this] { emit dismissRequested(kind_); });
    hide();
}

void BrowserNoticeBanner::showNotice(const TabContext& tab)
{
    kind_ = browserNoticeKind(tab);
    switch (kind_) {
    case BrowserNoticeKind::none:
        messageLabel_->clear();
        break;
    case BrowserNoticeKind::metadataLoadIssue:
        messageLabel_->setText(MetadataLoadDetails::summary(*tab.metadataLoadIssue()));
        break;
    case BrowserNoticeKind::readFailure:
        messageLabel_->setText(*tab.readFailureMessage());
        break;
    }
    detailsButton_->setVisible(kind_ == BrowserNoticeKind::metadataLoadIssue);
    // A metadata retry cannot start while any detail loading of the tab runs.
    retryButton_->setEnabled(kind_ != BrowserNoticeKind::metadataLoadIssue || !tab.hydrationProgress());
    setVisible(kind_ != BrowserNoticeKind::none);
}

int BrowserNoticeBanner::preferredWidth() const
{
    // As wide as the message on one line; narrower widths wrap it.
    const int messageWidth = messageLabel_->fontMetrics().horizontalAdvance(messageLabel_->text()) + 4;
    return sizeHint().width() - messageLabel_->sizeHint().width() + messageWidth;
}

QString BrowserNoticeBanner::message() const
{
    return messageLabel_->text();
}

void BrowserNoticeBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.94);
    painter.fillPath(capsule, fill);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(capsule);
}

} // namespace vantrel
