#include "app/browser/AutoStackPopover.h"

#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/AutoStackTimeGap.h"
#include "app/common/BackgroundCall.h"
#include "app/common/PopupPlacement.h"
#include "app/common/SymbolIcon.h"
#include "app/state/AppState.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/state/XMPWritePolicyPreferences.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr kestrum::ImageAssetPreference autoStackAssetPreference = kestrum::ImageAssetPreference::rawThenProcessed;

QString autoStackReasonText()
{
    return QCoreApplication::translate("AutoStackPopover", "Auto Stack");
}

QFrame* autoStackDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QString autoStackTint(const QColor& color, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

// A symbol and a caption in one colour on a faint box of it.
QWidget* autoStackNoticeRow(const QString& objectName, QStringView symbol, const QString& text, const QColor& color,
                            QWidget* parent)
{
    auto* row = new QFrame(parent);
    row->setObjectName(objectName);
    row->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 6px; } QLabel { color: %3; }")
                           .arg(objectName, autoStackTint(color, 0.1), color.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    auto* icon = new QLabel(row);
    icon->setPixmap(symbolIcon(symbol).pixmap(14, 14));
    layout->addWidget(icon);
    auto* label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    QFont caption = label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    label->setFont(caption);
    layout->addWidget(label, 1);
    return row;
}

QLabel* autoStackSecondaryLabel(const QString& text, QWidget* parent, double scale = 1.0)
{
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    if (scale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
    }
    return label;
}

} // namespace

AutoStackPopover::AutoStackPopover(AppState& state, std::shared_ptr<TabContext> tab, AutoStackMode mode,
                                   std::function<void()> onDismiss, QWidget* parent)
    : QFrame(parent), state_(state), tab_(std::move(tab)), onDismiss_(std::move(onDismiss))
{
    setObjectName(QStringLiteral("autoStackPopover"));
    model_.mode = std::move(mode);
    if (tab_)
        model_.settings = AutoStackSettings::of(*tab_);
    build();
    if (tab_) {
        for (auto signal : {&TabContext::autoStackTimeGapChanged, &TabContext::autoStackMinimumSizeChanged,
                            &TabContext::autoStackClearsExistingStacksChanged, &TabContext::cullableQueryChanged,
                            &TabContext::browserViewModeChanged, &TabContext::separatesRAWAndNonRAWChanged,
                            &TabContext::gridGroupingKeyChanged})
            connect(tab_.get(), signal, this, &AutoStackPopover::settingsChanged);
    }
    previewKey_ = model_.previewTaskKey();
    updateControls();
}

AutoStackPopover::~AutoStackPopover()
{
    stopPreview();
}

AutoStackPopover* AutoStackPopover::present(AppState& state, std::shared_ptr<TabContext> tab, AutoStackMode mode,
                                            QWidget* anchor)
{
    auto guard = std::make_shared<QPointer<AutoStackPopover>>();
    auto* popover = new AutoStackPopover(
        state, std::move(tab), std::move(mode),
        [guard] {
            if (*guard)
                (*guard)->close();
        },
        anchor ? anchor->window() : nullptr);
    *guard = popover;
    popover->setWindowFlags(Qt::Popup);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    const QRect anchorRect =
        anchor ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()) : QRect(QCursor::pos(), QSize(1, 1));
    placePopup(*popover, anchorRect, anchor ? anchor->window() : nullptr);
    popover->show();
    return popover;
}

void AutoStackPopover::build()
{
    setFixedWidth(popoverWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    title_ = new QLabel(model_.mode.title(), content_);
    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    subtitle_ = autoStackSecondaryLabel(model_.mode.subtitle(), content_, 0.85);
    column->addWidget(subtitle_, 0, Qt::AlignHCenter);

    sortNotice_ = autoStackNoticeRow(QStringLiteral("sortNotice"), u"exclamationmark.triangle.fill",
                                     tr("Auto stacking requires sorting by Date Taken"), QColor(255, 149, 0), content_);
    column->addWidget(sortNotice_);
    selectionNotice_ =
        autoStackNoticeRow(QStringLiteral("selectionNotice"), u"info.circle.fill",
                           tr("Select 2 or more photos to use selected mode"), QColor(0, 122, 255), content_);
    column->addWidget(selectionNotice_);

    clearsToggle_ = new QCheckBox(tr("Clear existing stacks first"), content_);
    connect(clearsToggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (tab_)
            tab_->setAutoStackClearsExistingStacks(on);
    });
    column->addWidget(clearsToggle_);

    auto* gapBlock = new QVBoxLayout;
    gapBlock->setSpacing(8);
    gapBlock->addWidget(autoStackSecondaryLabel(tr("Time Gap"), content_), 0, Qt::AlignHCenter);
    timeGapPicker_ = new QComboBox(content_);
    timeGapPicker_->setToolTip(tr("Time Gap"));
    for (AutoStackTimeGap gap : allAutoStackTimeGaps)
        timeGapPicker_->addItem(autoStackTimeGapTitle(gap), autoStackTimeGapInterval(gap));
    timeGapPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(timeGapPicker_, &QComboBox::activated, this, [this](int index) {
        if (tab_ && index >= 0)
            tab_->setAutoStackTimeGap(timeGapPicker_->itemData(index).toDouble());
    });
    gapBlock->addWidget(timeGapPicker_, 0, Qt::AlignHCenter);
    column->addLayout(gapBlock);
    column->addWidget(autoStackDivider(content_));

    auto* sizeBlock = new QVBoxLayout;
    sizeBlock->setSpacing(8);
    sizeBlock->addWidget(autoStackSecondaryLabel(tr("Minimum Photos per Stack:"), content_));
    auto* stepperRow = new QHBoxLayout;
    minimumSizeLabel_ = new QLabel(content_);
    minimumSizeLabel_->setMinimumWidth(80);
    stepperRow->addWidget(minimumSizeLabel_);
    minimumSizeStepper_ = new QSpinBox(content_);
    minimumSizeStepper_->setRange(int(AutoStackPopoverModel::minimumStackSizeLowerBound),
                                  int(AutoStackPopoverModel::minimumStackSizeUpperBound));
    minimumSizeStepper_->setSingleStep(1);
    minimumSizeStepper_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(minimumSizeStepper_, &QSpinBox::valueChanged, this, [this](int size) {
        if (tab_)
            tab_->setAutoStackMinimumSize(size);
    });
    stepperRow->addWidget(minimumSizeStepper_);
    stepperRow->addStretch(1);
    sizeBlock->addLayout(stepperRow);
    minimumSizeCaption_ = autoStackSecondaryLabel({}, content_, 0.85);
    sizeBlock->addWidget(minimumSizeCaption_);
    column->addLayout(sizeBlock);
    column->addWidget(autoStackDivider(content_));

    auto* previewBox = new QFrame(content_);
    previewBox->setObjectName(QStringLiteral("previewBox"));
    previewBox->setStyleSheet(QStringLiteral("QFrame#previewBox { background: %1; border-radius: 6px; }")
                                  .arg(autoStackTint(QColor(128, 128, 128), 0.1)));
    auto* previewColumn = new QVBoxLayout(previewBox);
    previewColumn->setContentsMargins(12, 8, 12, 8);
    previewColumn->setSpacing(8);
    previewColumn->addWidget(autoStackSecondaryLabel(tr("Preview"), previewBox));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    previewFirstLine_ = autoStackSecondaryLabel({}, previewBox);
    previewFirstLine_->setObjectName(QStringLiteral("previewFirstLine"));
    previewSecondLine_ = autoStackSecondaryLabel({}, previewBox, 0.85);
    previewSecondLine_->setObjectName(QStringLiteral("previewSecondLine"));
    lines->addWidget(previewFirstLine_);
    lines->addWidget(previewSecondLine_);
    previewColumn->addLayout(lines);
    column->addWidget(previewBox);
    column->addWidget(autoStackDivider(content_));

    auto* buttons = new QHBoxLayout;
    cancelButton_ = new QPushButton(tr("Cancel"), content_);
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &AutoStackPopover::cancel);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    createButton_ = new QPushButton(content_);
    createButton_->setObjectName(QStringLiteral("createButton"));
    createButton_->setDefault(true);
    connect(createButton_, &QPushButton::clicked, this, &AutoStackPopover::createStacks);
    buttons->addWidget(createButton_);
    column->addLayout(buttons);
}

void AutoStackPopover::updateControls()
{
    sortNotice_->setVisible(model_.showsSortNotice());
    selectionNotice_->setVisible(model_.showsSelectionNotice());
    const QSignalBlocker blockToggle(clearsToggle_);
    clearsToggle_->setChecked(model_.settings.clearsExistingStacks);
    const QSignalBlocker blockPicker(timeGapPicker_);
    timeGapPicker_->setCurrentIndex(timeGapPicker_->findData(model_.settings.timeGap));
    const QSignalBlocker blockStepper(minimumSizeStepper_);
    minimumSizeStepper_->setValue(int(model_.settings.minimumSize));
    minimumSizeLabel_->setText(model_.minimumSizeLabel());
    minimumSizeCaption_->setText(model_.minimumSizeCaption());
    const QStringList lines = model_.previewLines();
    previewFirstLine_->setText(lines.value(0));
    previewFirstLine_->setForegroundRole(lines.size() > 1 ? QPalette::WindowText : QPalette::PlaceholderText);
    previewSecondLine_->setText(lines.value(1));
    previewSecondLine_->setVisible(lines.size() > 1);
    createButton_->setText(model_.createButtonTitle());
    createButton_->setEnabled(model_.canCreateStacks());
    content_->setEnabled(!model_.isApplying);
}

void AutoStackPopover::settingsChanged()
{
    if (!tab_)
        return;
    model_.settings = AutoStackSettings::of(*tab_);
    const QString key = model_.previewTaskKey();
    const bool keyChanged = key != previewKey_;
    previewKey_ = key;
    updateControls();
    if (keyChanged && isVisible())
        refreshPreview();
}

void AutoStackPopover::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    refreshPreview();
}

void AutoStackPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    stopPreview();
    clearTabPreview();
}

void AutoStackPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            if (!model_.isApplying)
                cancel();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (createButton_->isEnabled() && content_->isEnabled())
                createStacks();
            return;
        default:
            break;
        }
    }
    QFrame::keyPressEvent(event);
}

void AutoStackPopover::stopPreview()
{
    previewStop_.request_stop();
    previewStop_ = std::stop_source();
    model_.isPreviewing = false;
}

void AutoStackPopover::refreshPreview()
{
    stopPreview();
    if (!tab_)
        return;
    if (!tab_->autoStackPreviewRefs().isEmpty()) {
        tab_->setAutoStackPreviewRefs({});
        tab_->applyProjection();
    }
    model_.settings = AutoStackSettings::of(*tab_);
    previewKey_ = model_.previewTaskKey();
    model_.proposal = {};
    model_.isPreviewing = false;
    const std::shared_ptr<kestrum::MediaSession> session = tab_->mediaSession();
    if (!model_.canPreview() || !session) {
        updateControls();
        return;
    }
    model_.isPreviewing = true;
    updateControls();
    const std::stop_token stop = previewStop_.get_token();
    runInBackground(
        this, stop, [session](std::stop_token) { return session->cullables(); },
        [this, session, stop](std::vector<kestrum::SessionCullable> items) {
            const std::vector<kestrum::CullableRef> missing = model_.missingDetailRefs(items);
            if (missing.empty()) {
                propose(session, stop);
                return;
            }
            runInBackground(
                this, stop,
                [session, missing](std::stop_token token) {
                    return session->hydrateTargetedDetails(missing, autoStackAssetPreference, false, 4,
                                                           autoStackReasonText(), {}, token);
                },
                [this, session, stop](kestrum::MediaDetailsHydrationState loaded) {
                    if (tab_->mediaSession() != session || stop.stop_requested()) {
                        finishPreview();
                        return;
                    }
                    if (!loaded.failuresByRef().empty()) {
                        QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
                        for (const auto& [ref, error] : loaded.failuresByRef())
                            failures.insert(ref, error);
                        tab_->applyMetadataLoadFailures(failures, autoStackReasonText());
                    }
                    propose(session, stop);
                },
                [this](std::exception_ptr failure) {
                    if (!isCancellationFailure(failure)) {
                        tab_->setReadFailureMessage(mediaSourceReadFailureMessage(failure));
                        try {
                            std::rethrow_exception(failure);
                        } catch (const kestrum::MediaEndpointReadError& error) {
                            if (error.kind() == kestrum::MediaEndpointReadError::Kind::endpointUnavailable &&
                                error.disconnectionReason())
                                tab_->setConnectionState(
                                    kestrum::MediaEndpointConnectionState::disconnected(*error.disconnectionReason()));
                        } catch (...) {
                        }
                    }
                    finishPreview();
                });
        },
        [this](std::exception_ptr) { finishPreview(); });
}

void AutoStackPopover::propose(const std::shared_ptr<kestrum::MediaSession>& session, std::stop_token stop)
{
    model_.settings = AutoStackSettings::of(*tab_);
    const kestrum::AutoStackScope scope = model_.scope();
    const double timeGap = model_.settings.timeGap;
    const qint64 minimumSize = model_.settings.minimumSize;
    const kestrum::AutoStackExistingStackPolicy policy = model_.settings.clearsExistingStacks
                                                             ? kestrum::AutoStackExistingStackPolicy::include
                                                             : kestrum::AutoStackExistingStackPolicy::exclude;
    runInBackground(
        this, stop,
        [session, scope, timeGap, minimumSize, policy](std::stop_token) {
            return session->previewAutoStack(scope, timeGap, minimumSize, policy);
        },
        [this](kestrum::AutoStackProposal proposal) {
            model_.proposal = std::move(proposal);
            tab_->setAutoStackPreview(model_.proposal.groups);
            finishPreview();
        },
        [this](std::exception_ptr) { finishPreview(); });
}

void AutoStackPopover::finishPreview()
{
    model_.isPreviewing = false;
    updateControls();
}

void AutoStackPopover::createStacks()
{
    if (!model_.canCreateStacks() || !tab_)
        return;
    const std::shared_ptr<kestrum::MediaSession> session = tab_->mediaSession();
    if (!session)
        return;
    const kestrum::AutoStackProposal proposal = model_.proposal;
    model_.isApplying = true;
    updateControls();

    // The write is not tied to the popover: it ends with its own clean-up
    // and the dismissal even when the popover has closed meanwhile.
    const std::shared_ptr<TabContext> tab = tab_;
    const AutoStackPopoverModel model = model_;
    const bool clearsExistingStacks = tab->autoStackClearsExistingStacks();
    const kestrum::XMPWritePolicy writePolicy = xmpWritePolicyFromPreferences(state_.preferences().get());
    const TabRefreshCallback refresh = state_.refreshTabCallback();
    QPointer<AutoStackPopover> weakPopover(this);
    const std::function<void()> onDismiss = onDismiss_;
    auto finish = [tab, session, refresh, weakPopover, onDismiss] {
        auto cleanUp = [tab, weakPopover, onDismiss] {
            if (!tab->autoStackPreviewRefs().isEmpty()) {
                tab->setAutoStackPreviewRefs({});
                tab->applyProjection();
            }
            if (weakPopover) {
                weakPopover->model_.isApplying = false;
                weakPopover->updateControls();
            }
            if (onDismiss)
                onDismiss();
        };
        if (refresh)
            refresh(tab, session, cleanUp);
        else
            cleanUp();
    };
    runInBackground(
        tab.get(), {},
        [session, model, proposal, clearsExistingStacks, writePolicy](std::stop_token stop) {
            // The results are not inspected: the session records what failed.
            if (clearsExistingStacks) {
                const std::vector<kestrum::CullableRef> stacked =
                    model.stackedRefsToClear(session->cullables(), proposal);
                if (!stacked.empty())
                    session->removeFromStacks(stacked, autoStackAssetPreference, writePolicy, stop);
            }
            session->applyAutoStackProposal(proposal, autoStackAssetPreference, writePolicy,
                                            &AutoStackPopoverModel::makeStackID, stop);
        },
        finish, [finish](std::exception_ptr) { finish(); });
}

void AutoStackPopover::cancel()
{
    clearTabPreview();
    if (onDismiss_)
        onDismiss_();
}

void AutoStackPopover::clearTabPreview()
{
    if (!tab_ || tab_->autoStackPreviewRefs().isEmpty())
        return;
    tab_->setAutoStackPreviewRefs({});
    tab_->applyProjection();
}

} // namespace vantrel
