#include "app/culling/ApplePhotosRAWDeletionSheet.h"

#include "app/browser/BrowserStore.h"
#include "app/common/ActionTitle.h"
#include "app/culling/ApplePhotosRAWDeletionViewModel.h"
#include "app/fullview/FullViewController.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "persistence/VantrelStore.h"
#include "persistence/stores/MetadataOverlayStore.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int rawDeletionSheetWidth = 420;

QString rawDeletionSheetText(const char* text)
{
    return QCoreApplication::translate("ApplePhotosRAWDeletionSheet", text);
}

// "1 item", "3 items".
QString rawDeletionItemCount(qsizetype count)
{
    return rawDeletionSheetText(count == 1 ? "%1 item" : "%1 items").arg(count);
}

// A wrapping label as tall as its text needs across the sheet's body.
void fitRawDeletionWrappedLabel(QLabel* label)
{
    label->setWordWrap(true);
    label->setMinimumHeight(label->heightForWidth(rawDeletionSheetWidth - 2 * 16));
}

QFrame* rawDeletionDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

void setRawDeletionSecondaryStyle(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
}

// One labelled row of a form: the label on the left, the value on the right.
QLabel* addRawDeletionRow(QGridLayout* grid, const QString& label, const QString& value, const QString& valueName)
{
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label), row, 0);
    auto* valueLabel = new QLabel(value);
    valueLabel->setObjectName(valueName);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(valueLabel, row, 1);
    return valueLabel;
}

} // namespace

ApplePhotosRAWDeletionSheet::ApplePhotosRAWDeletionSheet(ApplePhotosRAWDeletionPresentation presentation,
                                                         std::shared_ptr<PhotosLibrary> library,
                                                         ContextFactory makeContext, QWidget* parent)
    : QDialog(parent), presentation_(std::move(presentation)), library_(std::move(library)),
      makeContext_(std::move(makeContext)), viewModel_(new ApplePhotosRAWDeletionViewModel(this))
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(rawDeletionSheetWidth);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 10, 16, 10);
    title_ = new QLabel(header);
    title_->setObjectName(QStringLiteral("title"));
    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    setRawDeletionSecondaryStyle(title_);
    headerLayout->addWidget(title_);
    headerLayout->addStretch();
    layout_->addWidget(header);
    layout_->addWidget(rawDeletionDivider(this));

    const auto changes = {&ApplePhotosRAWDeletionViewModel::phaseChanged,
                          &ApplePhotosRAWDeletionViewModel::eligibleSnapshotsChanged,
                          &ApplePhotosRAWDeletionViewModel::skippedReasonsChanged,
                          &ApplePhotosRAWDeletionViewModel::currentBaseNameChanged,
                          &ApplePhotosRAWDeletionViewModel::completedCountChanged,
                          &ApplePhotosRAWDeletionViewModel::successCountChanged,
                          &ApplePhotosRAWDeletionViewModel::failureCountChanged,
                          &ApplePhotosRAWDeletionViewModel::cancelledByUserChanged,
                          &ApplePhotosRAWDeletionViewModel::resultMessagesChanged};
    for (auto change : changes)
        connect(viewModel_, change, this, &ApplePhotosRAWDeletionSheet::rebuild);
    rebuild();
}

ApplePhotosRAWDeletionSheet::~ApplePhotosRAWDeletionSheet() = default;

ApplePhotosRAWDeletionCoordinator::Context ApplePhotosRAWDeletionSheet::makeContext(AppState& state)
{
    ApplePhotosRAWDeletionCoordinator::Context context;
    context.photosLibrary = state.photosLibrary();
    context.metadataOverlayStore = state.metadataOverlayStore();
    if (state.persistenceStore())
        context.photoStateStore = state.persistenceStore()->photoStates;
    context.activityLog = state.mediaActivityLog();
    QPointer<AppState> weakState(&state);
    context.replaceFullViewRefs = [weakState](const ApplePhotosRAWDeletionCoordinator::RefMapping& pairs,
                                              const std::shared_ptr<TabContext>& tab) {
        if (!weakState || !tab)
            return;
        FullViewController& fullView = weakState->fullViewController();
        const auto& scope = fullView.scope();
        if (!fullView.isPresented() || !scope || scope->tabID != tab->id() || !scope->focusedRef)
            return;
        // The full view keeps showing the item under its replacement's ref.
        for (const auto& [oldRef, newRef] : pairs) {
            if (*scope->focusedRef != oldRef)
                continue;
            if (auto replacement = tab->browserStore().sourceSnapshot(newRef))
                fullView.present(tab, replacement, std::nullopt);
            return;
        }
    };
    context.refreshTab = state.refreshTabCallback();
    return context;
}

void ApplePhotosRAWDeletionSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (library_)
        viewModel_->prepare(presentation_.snapshots, *library_);
}

void ApplePhotosRAWDeletionSheet::reject()
{
    if (viewModel_->phase() == ApplePhotosRAWDeletionViewModel::Phase::running)
        return;
    QDialog::reject();
}

void ApplePhotosRAWDeletionSheet::convert()
{
    if (viewModel_->eligibleSnapshots().empty())
        return;
    viewModel_->run(makeContext_ ? makeContext_() : ApplePhotosRAWDeletionCoordinator::Context{}, presentation_.tab);
}

void ApplePhotosRAWDeletionSheet::rebuild()
{
    using Phase = ApplePhotosRAWDeletionViewModel::Phase;
    const ApplePhotosRAWDeletionViewModel& model = *viewModel_;
    const qsizetype eligible = static_cast<qsizetype>(model.eligibleSnapshots().size());
    QString title;
    switch (model.phase()) {
    case Phase::confirm:
        title = eligible == 1 ? rawDeletionSheetText("Convert 1 Item to JPEG-only")
                              : rawDeletionSheetText("Convert %1 Items to JPEG-only").arg(eligible);
        break;
    case Phase::running:
        title = rawDeletionSheetText("Converting…");
        break;
    case Phase::done:
        if (model.cancelledByUser())
            title = rawDeletionSheetText("Conversion Cancelled");
        else if (model.failureCount() == 0)
            title = model.successCount() == 1 ? rawDeletionSheetText("Converted 1 Item")
                                              : rawDeletionSheetText("Converted %1 Items").arg(model.successCount());
        else if (model.successCount() > 0)
            title = rawDeletionSheetText("Converted with Errors");
        else
            title = rawDeletionSheetText("Conversion Failed");
        break;
    }
    title_->setText(title);
    rebuildBody();
    rebuildFooter();
    // The width is fixed; the height follows the content.
    adjustSize();
}

void ApplePhotosRAWDeletionSheet::rebuildBody()
{
    using Phase = ApplePhotosRAWDeletionViewModel::Phase;
    const ApplePhotosRAWDeletionViewModel& model = *viewModel_;
    const int bodyIndex = layout_->indexOf(body_);
    delete body_;
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(16, 12, 16, 12);
    auto* grid = new QGridLayout();
    grid->setColumnStretch(0, 1);
    bodyLayout->addLayout(grid);
    const qsizetype eligible = static_cast<qsizetype>(model.eligibleSnapshots().size());
    const qsizetype skipped = static_cast<qsizetype>(model.skippedReasons().size());

    switch (model.phase()) {
    case Phase::confirm: {
        addRawDeletionRow(grid, rawDeletionSheetText("Eligible"), rawDeletionItemCount(eligible),
                          QStringLiteral("eligibleValue"));
        if (skipped > 0)
            setRawDeletionSecondaryStyle(addRawDeletionRow(
                grid, rawDeletionSheetText("Skipped"), rawDeletionItemCount(skipped), QStringLiteral("skippedValue")));
        auto* note = new QLabel(rawDeletionSheetText("Each item is replaced with a new JPEG-only copy. The original "
                                                     "RAW+JPEG is moved to Recently Deleted."),
                                body_);
        note->setObjectName(QStringLiteral("note"));
        fitRawDeletionWrappedLabel(note);
        setRawDeletionSecondaryStyle(note);
        bodyLayout->addSpacing(8);
        bodyLayout->addWidget(note);
        break;
    }
    case Phase::running: {
        setRawDeletionSecondaryStyle(
            addRawDeletionRow(grid, rawDeletionSheetText("Progress"),
                              rawDeletionSheetText("%1 of %2").arg(model.completedCount()).arg(eligible),
                              QStringLiteral("progressValue")));
        if (model.currentBaseName()) {
            QLabel* current =
                addRawDeletionRow(grid, rawDeletionSheetText("Current"), QString(), QStringLiteral("currentValue"));
            current->setText(current->fontMetrics().elidedText(*model.currentBaseName(), Qt::ElideMiddle,
                                                               rawDeletionSheetWidth / 2));
            current->setToolTip(*model.currentBaseName());
            setRawDeletionSecondaryStyle(current);
        }
        auto* bar = new QProgressBar(body_);
        bar->setObjectName(QStringLiteral("progressBar"));
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
        const double fraction = eligible > 0 ? static_cast<double>(model.completedCount()) / eligible : 0.0;
        bar->setValue(static_cast<int>(fraction * 1000));
        bodyLayout->addWidget(bar);
        break;
    }
    case Phase::done: {
        addRawDeletionRow(grid, rawDeletionSheetText("Converted"), rawDeletionItemCount(model.successCount()),
                          QStringLiteral("convertedValue"));
        if (model.failureCount() >= 1) {
            QLabel* failed =
                addRawDeletionRow(grid, rawDeletionSheetText("Failed"), rawDeletionItemCount(model.failureCount()),
                                  QStringLiteral("failedValue"));
            QPalette palette = failed->palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            failed->setPalette(palette);
        }
        if (skipped > 0)
            setRawDeletionSecondaryStyle(addRawDeletionRow(
                grid, rawDeletionSheetText("Skipped"), rawDeletionItemCount(skipped), QStringLiteral("skippedValue")));
        if (!model.resultMessages().isEmpty()) {
            auto* heading = new QLabel(rawDeletionSheetText("Details"), body_);
            heading->setObjectName(QStringLiteral("detailsHeading"));
            bodyLayout->addSpacing(8);
            bodyLayout->addWidget(heading);
            QFont caption = font();
            caption.setPointSizeF(caption.pointSizeF() * 0.85);
            for (qsizetype index = 0; index < model.resultMessages().size(); ++index) {
                auto* line = new QLabel(model.resultMessages().at(index), body_);
                line->setObjectName(QStringLiteral("detail%1").arg(index));
                line->setFont(caption);
                fitRawDeletionWrappedLabel(line);
                setRawDeletionSecondaryStyle(line);
                bodyLayout->addWidget(line);
            }
        }
        break;
    }
    }
    layout_->insertWidget(bodyIndex >= 0 ? bodyIndex : 2, body_);
    if (bodyIndex < 0)
        layout_->insertWidget(3, rawDeletionDivider(this));
}

void ApplePhotosRAWDeletionSheet::rebuildFooter()
{
    using Phase = ApplePhotosRAWDeletionViewModel::Phase;
    delete footer_;
    footer_ = new QWidget(this);
    auto* row = new QHBoxLayout(footer_);
    row->setContentsMargins(16, 10, 16, 10);
    auto makeButton = [this](const QString& text, const QString& name) {
        auto* button = new QPushButton(actionTitle(text), footer_);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    switch (viewModel_->phase()) {
    case Phase::confirm: {
        QPushButton* cancel = makeButton(rawDeletionSheetText("Cancel"), QStringLiteral("cancelButton"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(cancel);
        row->addStretch();
        QPushButton* convertButton = makeButton(rawDeletionSheetText("Convert"), QStringLiteral("convertButton"));
        convertButton->setDefault(true);
        convertButton->setEnabled(!viewModel_->eligibleSnapshots().empty());
        connect(convertButton, &QPushButton::clicked, this, &ApplePhotosRAWDeletionSheet::convert);
        row->addWidget(convertButton);
        break;
    }
    case Phase::running: {
        row->addStretch();
        QPushButton* running = makeButton(rawDeletionSheetText("Running…"), QStringLiteral("runningButton"));
        running->setEnabled(false);
        row->addWidget(running);
        break;
    }
    case Phase::done: {
        row->addStretch();
        QPushButton* done = makeButton(rawDeletionSheetText("Done"), QStringLiteral("doneButton"));
        done->setDefault(true);
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(done);
        break;
    }
    }
    layout_->addWidget(footer_);
}

} // namespace vantrel
