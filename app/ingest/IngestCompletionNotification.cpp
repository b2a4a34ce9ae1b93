#include "app/ingest/IngestCompletionNotification.h"

#include "app/shell/AppPresentationState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vantrel {

IngestCompletionNotification::IngestCompletionNotification(AppPresentationState& requests, QWidget* parent)
    : QFrame(parent), requests_(requests), message_(new QLabel(this))
{
    setObjectName(QStringLiteral("ingestCompletionNotification"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    message_->setWordWrap(true);
    message_->setMaximumWidth(320);
    layout->addWidget(message_, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeIngestCompletionNotification"));
    close->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    close->setAccessibleName(tr("Close"));
    close->setAutoRaise(true);
    layout->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QToolButton::clicked, this, [this] { requests_.setIngestCompletionNotice(std::nullopt); });

    timer_.setSingleShot(true);
    timer_.setInterval(displayMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { requests_.clearIngestCompletionNotice(shownID_); });
    connect(&requests_, &AppPresentationState::ingestCompletionNoticeChanged, this,
            &IngestCompletionNotification::follow);
    follow();
}

void IngestCompletionNotification::follow()
{
    const auto& notice = requests_.ingestCompletionNotice();
    if (!notice) {
        timer_.stop();
        shownID_ = QUuid();
        hide();
        return;
    }
    message_->setText(notice->message);
    if (notice->id != shownID_) {
        shownID_ = notice->id;
        timer_.start();
    }
    adjustSize();
    placeInParent();
    show();
    raise();
}

void IngestCompletionNotification::placeInParent()
{
    if (QWidget* host = parentWidget())
        move(host->width() - width() - margin, margin);
}

} // namespace vantrel
