#include "app/browser/ContentUnavailablePanel.h"

#include "app/common/ActionTitle.h"
#include "app/common/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int contentUnavailableSymbolSize = 48;

} // namespace

ContentUnavailablePanel::ContentUnavailablePanel(const QString& title, const QString& symbol, QWidget* parent)
    : QWidget(parent), symbol_(symbol), titleLabel_(new QLabel(title, this)), descriptionLabel_(new QLabel(this)),
      detailLayout_(new QVBoxLayout), buttonRow_(new QWidget(this)), actionsColumn_(new QVBoxLayout)
{
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);

    auto* symbolLabel = new QLabel(this);
    symbolLabel->setObjectName(QStringLiteral("contentUnavailableSymbol"));
    symbolLabel->setAlignment(Qt::AlignCenter);
    symbolLabel->setPixmap(symbolIcon(symbol).pixmap(contentUnavailableSymbolSize, contentUnavailableSymbolSize));
    symbolLabel->setForegroundRole(QPalette::PlaceholderText);
    outer->addWidget(symbolLabel);

    titleLabel_->setObjectName(QStringLiteral("contentUnavailableTitle"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleLabel_->setFont(titleFont);
    titleLabel_->setTextFormat(Qt::PlainText);
    outer->addWidget(titleLabel_);

    descriptionLabel_->setObjectName(QStringLiteral("contentUnavailableDescription"));
    descriptionLabel_->setAlignment(Qt::AlignCenter);
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setTextFormat(Qt::PlainText);
    descriptionLabel_->setForegroundRole(QPalette::PlaceholderText);
    descriptionLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    descriptionLabel_->hide();
    outer->addWidget(descriptionLabel_);

    detailLayout_->setAlignment(Qt::AlignHCenter);
    outer->addLayout(detailLayout_);

    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->setAlignment(Qt::AlignCenter);
    buttonRow_->hide();
    actionsColumn_->setSpacing(6);
    actionsColumn_->setAlignment(Qt::AlignHCenter);
    actionsColumn_->addWidget(buttonRow_);
    outer->addLayout(actionsColumn_);
    outer->addStretch(1);
}

QString ContentUnavailablePanel::title() const
{
    return titleLabel_->text();
}

QString ContentUnavailablePanel::description() const
{
    return descriptionLabel_->text();
}

void ContentUnavailablePanel::setDescription(const QString& description)
{
    descriptionLabel_->setText(description);
    descriptionLabel_->setVisible(!description.isEmpty());
}

QPushButton* ContentUnavailablePanel::addButton(const QString& text, bool prominent, bool large)
{
    auto* button = new QPushButton(actionTitle(text), buttonRow_);
    button->setDefault(prominent);
    button->setAutoDefault(false);
    if (large)
        button->setMinimumHeight(button->sizeHint().height() + 6);
    buttonRow_->layout()->addWidget(button);
    buttonRow_->show();
    return button;
}

void ContentUnavailablePanel::addActionWidget(QWidget* widget)
{
    widget->setParent(this);
    actionsColumn_->addWidget(widget, 0, Qt::AlignHCenter);
}

} // namespace vantrel
