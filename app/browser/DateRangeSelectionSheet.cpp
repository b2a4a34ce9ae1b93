#include "app/browser/DateRangeSelectionSheet.h"

#include "app/browser/BrowserStore.h"
#include "app/culling/CullingSelectionCoordinator.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int dateRangeSheetWidth = 400;

QFrame* dateRangeSheetDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QString dateRangeSheetDayText(const QDateTime& date, const QTimeZone& timeZone)
{
    return QLocale().toString(date.toTimeZone(timeZone).date(), QStringLiteral("MMM d, yyyy"));
}

} // namespace

DateRangeSelectionSheet::DateRangeSelectionSheet(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent)
    : DateRangeSelectionSheet(state, std::move(tab), DateRangeSelection(QDateTime::currentDateTime()), parent)
{
}

DateRangeSelectionSheet::DateRangeSelectionSheet(AppState& state, std::shared_ptr<TabContext> tab,
                                                 DateRangeSelection selection, QWidget* parent)
    : QDialog(parent), state_(state), tab_(std::move(tab)), selection_(std::move(selection))
{
    setObjectName(QStringLiteral("dateRangeSelectionSheet"));
    setWindowTitle(tr("Select Date Range"));
    build();
    // The sheet opens covering every dated item that is shown.
    if (const auto span = DateRangeSelection::dateSpan(displayedItems()))
        selection_.applyDateSpan(*span);
    if (tab_)
        connect(&tab_->browserStore(), &BrowserStore::snapshotChanged, this, &DateRangeSelectionSheet::refresh);
    refresh();
}

void DateRangeSelectionSheet::build()
{
    setFixedWidth(dateRangeSheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 10);
    header->setSpacing(10);
    auto* title = new QLabel(tr("Select Date Range"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(dateRangeSheetDivider(this));

    auto* form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto makePicker = [this] {
        auto* picker = new QDateEdit(this);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        connect(picker, &QDateEdit::dateChanged, this, &DateRangeSelectionSheet::pickerChanged);
        return picker;
    };
    fromPicker_ = makePicker();
    fromPicker_->setObjectName(QStringLiteral("fromPicker"));
    toPicker_ = makePicker();
    toPicker_->setObjectName(QStringLiteral("toPicker"));
    form->addRow(tr("From"), fromPicker_);
    form->addRow(tr("To"), toPicker_);
    dateSpanLabel_ = new QLabel(tr("Date Span"), this);
    dateSpanValue_ = new QLabel(this);
    dateSpanValue_->setObjectName(QStringLiteral("dateSpanValue"));
    dateSpanValue_->setForegroundRole(QPalette::PlaceholderText);
    form->addRow(dateSpanLabel_, dateSpanValue_);
    matchingValue_ = new QLabel(this);
    matchingValue_->setObjectName(QStringLiteral("matchingValue"));
    form->addRow(tr("Matching"), matchingValue_);
    column->addLayout(form);
    column->addWidget(dateRangeSheetDivider(this));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 10, 16, 10);
    buttons->setSpacing(10);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    allDatesButton_ = new QPushButton(tr("All Dates"), this);
    allDatesButton_->setObjectName(QStringLiteral("allDatesButton"));
    allDatesButton_->setFlat(true);
    allDatesButton_->setAutoDefault(false);
    allDatesButton_->setForegroundRole(QPalette::PlaceholderText);
    connect(allDatesButton_, &QPushButton::clicked, this, [this] {
        if (const auto span = DateRangeSelection::dateSpan(displayedItems()))
            applyDateSpan(*span);
    });
    buttons->addWidget(allDatesButton_);
    buttons->addStretch(1);
    selectButton_ = new QPushButton(tr("Select"), this);
    selectButton_->setObjectName(QStringLiteral("selectButton"));
    selectButton_->setDefault(true);
    connect(selectButton_, &QPushButton::clicked, this, &DateRangeSelectionSheet::selectMatchingItems);
    buttons->addWidget(selectButton_);
    column->addLayout(buttons);
}

std::vector<kestrum::SessionCullable> DateRangeSelectionSheet::displayedItems() const
{
    if (!tab_)
        return {};
    return tab_->browserStore().snapshot()->snapshots();
}

void DateRangeSelectionSheet::applyDateSpan(const DateRangeSelection::Span& span)
{
    selection_.applyDateSpan(span);
    refresh();
}

void DateRangeSelectionSheet::selectMatchingItems()
{
    const DateRangeSelection::Range range = selection_.matchingRange();
    CullingSelectionCoordinator::DisplayedSelection criterion = CullingSelectionCoordinator::DisplayedSelection::of(
        CullingSelectionCoordinator::DisplayedSelection::Kind::captureDateRange);
    criterion.rangeStart = range.start;
    criterion.rangeEnd = range.end;
    state_.cullingSelectionCoordinator().selectMatching(criterion, tab_);
    accept();
}

void DateRangeSelectionSheet::pickerChanged()
{
    if (isRefreshing_)
        return;
    const QTimeZone& zone = selection_.timeZone();
    // Only the day counts; an unchanged day keeps its instant.
    if (fromPicker_->date() != selection_.startDate().toTimeZone(zone).date())
        selection_.setStartDate(fromPicker_->date().startOfDay(zone));
    if (toPicker_->date() != selection_.endDate().toTimeZone(zone).date())
        selection_.setEndDate(toPicker_->date().startOfDay(zone));
    refresh();
}

void DateRangeSelectionSheet::refresh()
{
    isRefreshing_ = true;
    const QTimeZone& zone = selection_.timeZone();
    fromPicker_->setDate(selection_.startDate().toTimeZone(zone).date());
    toPicker_->setDate(selection_.endDate().toTimeZone(zone).date());
    isRefreshing_ = false;

    const std::vector<kestrum::SessionCullable> items = displayedItems();
    const std::optional<DateRangeSelection::Span> span = DateRangeSelection::dateSpan(items);
    dateSpanLabel_->setVisible(span.has_value());
    dateSpanValue_->setVisible(span.has_value());
    allDatesButton_->setVisible(span.has_value());
    if (span)
        dateSpanValue_->setText(
            tr("%1 – %2").arg(dateRangeSheetDayText(span->earliest, zone), dateRangeSheetDayText(span->latest, zone)));
    const qsizetype count = selection_.matchingCount(items);
    matchingValue_->setText(count == 1 ? tr("1 photo") : tr("%1 photos").arg(count));
    matchingValue_->setForegroundRole(count > 0 ? QPalette::WindowText : QPalette::PlaceholderText);
    selectButton_->setEnabled(count > 0);
}

} // namespace vantrel
