#include "app/shell/RenameBlockingOverlay.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace vantrel {

RenameBlockingOverlay::RenameBlockingOverlay(QWidget* parent)
    : QWidget(parent), card_(new QWidget(this)), bar_(new QProgressBar(card_)), countLabel_(new QLabel(card_))
{
    setObjectName(QStringLiteral("renameBlockingOverlay"));
    setAccessibleName(tr("Renaming…"));
    setAttribute(Qt::WA_NoSystemBackground);

    card_->setObjectName(QStringLiteral("renameProgressCard"));
    card_->setAutoFillBackground(true);
    card_->setStyleSheet(QStringLiteral("#renameProgressCard { border-radius: 12px; background: palette(window); }"));
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 51));
    card_->setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(28, 22, 28, 22);
    layout->setSpacing(12);
    auto* title = new QLabel(tr("Renaming…"), card_);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    bar_->setFixedWidth(200);
    bar_->setTextVisible(false);
    layout->addWidget(bar_, 0, Qt::AlignHCenter);
    QFont caption = countLabel_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    caption.setStyleHint(QFont::Monospace);
    countLabel_->setFont(caption);
    countLabel_->setForegroundRole(QPalette::PlaceholderText);
    countLabel_->setAlignment(Qt::AlignCenter);
    layout->addWidget(countLabel_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card_, 0, Qt::AlignCenter);
    dimming_.setDuration(fadeMilliseconds);
    dimming_.setEasingCurve(QEasingCurve::InOutQuad);
    dimming_.setStartValue(0.0);
    dimming_.setEndValue(1.0);
    connect(&dimming_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        dimmed_ = value.toDouble();
        update();
    });
    updateCard();
}

void RenameBlockingOverlay::setProgress(std::optional<Progress> progress)
{
    if (progress == progress_)
        return;
    progress_ = progress;
    updateCard();
}

void RenameBlockingOverlay::setShowsProgress(bool shows)
{
    if (shows == showsProgress_)
        return;
    showsProgress_ = shows;
    dimming_.stop();
    dimmed_ = 0;
    if (shows)
        dimming_.start();
    updateCard();
    update();
}

void RenameBlockingOverlay::updateCard()
{
    card_->setVisible(showsProgress_);
    if (progress_) {
        // A total below 1 draws as 1; the text keeps the real numbers.
        const qint64 total = std::max<qint64>(progress_->total, 1);
        bar_->setRange(0, static_cast<int>(std::min<qint64>(total, INT_MAX)));
        bar_->setValue(static_cast<int>(std::clamp<qint64>(progress_->completed, 0, total)));
        countLabel_->setText(QStringLiteral("%1/%2").arg(progress_->completed).arg(progress_->total));
        countLabel_->show();
    } else {
        bar_->setRange(0, 0);
        countLabel_->hide();
    }
}

void RenameBlockingOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Practically invisible until the rename has lasted a moment, then
    // black at 18 %.
    painter.fillRect(rect(), QColor(0, 0, 0, 1 + static_cast<int>(45 * dimmed_)));
}

void RenameBlockingOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void RenameBlockingOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void RenameBlockingOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void RenameBlockingOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

} // namespace vantrel
