#include "app/browser/DateRangeSelection.h"
#include "app/browser/DateRangeSelectionSheet.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/PresentationSheet.h"
#include "app/shell/WorkspaceView.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/TabItems.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QDateTime dateRangeUTC(const QString& text)
{
    QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    date.setTimeZone(QTimeZone::utc());
    return date;
}

// An item captured at `date` (none: without a capture date).
kestrum::SessionCullable dateRangeItem(const QString& name, const std::optional<QDateTime>& date)
{
    kestrum::SessionCullable item = tabItem(name);
    if (date)
        item.cullable.assets.push_back(
            kestrum::MediaAsset(kestrum::MediaAssetRef{item.cullable.ref.endpointID, name + QStringLiteral(".jpg")},
                                kestrum::MediaAssetKind::processed, name + QStringLiteral(".jpg"), std::nullopt, 100,
                                false, {}, std::nullopt, *date));
    return item;
}

void showDateRangeItems(TabContext& tab, const std::vector<kestrum::SessionCullable>& items)
{
    tab.browserStore().replaceSourceSnapshots(items);
    tab.browserStore().setProjectedSnapshots(items);
    tab.applyProjection();
}

QStringList dateRangeSelectedNames(const TabContext& tab)
{
    QStringList result = names(tab.browserStore().selectedSnapshotsCache());
    result.sort();
    return result;
}

} // namespace

TEST(DateRangeSelection, CountsWholeDaysFromFromToToInTheTimeZone)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // Berlin is UTC+1 in January; 2024-03-31 has 23 hours (clocks go forward).
    const std::vector<kestrum::SessionCullable> items{
        dateRangeItem("dayBeforeLastSecond", dateRangeUTC("2024-01-09T22:59:59")), // 23:59:59 on Jan 9
        dateRangeItem("fromMidnight", dateRangeUTC("2024-01-09T23:00:00")),        // 00:00:00 on Jan 10
        dateRangeItem("toLastSecond", dateRangeUTC("2024-01-11T22:59:59")),        // 23:59:59 on Jan 11
        dateRangeItem("nextMidnight", dateRangeUTC("2024-01-11T23:00:00")),        // 00:00:00 on Jan 12
        dateRangeItem("undated", std::nullopt),
        dateRangeItem("shortDayLastSecond", dateRangeUTC("2024-03-31T21:59:59")), // 23:59:59 CEST on Mar 31
        dateRangeItem("afterShortDay", dateRangeUTC("2024-03-31T22:30:00")),      // 00:30 on Apr 1
    };
    struct Case {
        const char* name;
        QDateTime from;
        QDateTime to;
        QTimeZone zone;
        QDateTime start;
        QDateTime end;
        qsizetype count;
    };
    const Case cases[] = {
        {"whole From and To days", dateRangeUTC("2024-01-10T12:00:00"), dateRangeUTC("2024-01-11T08:00:00"), berlin,
         dateRangeUTC("2024-01-09T23:00:00"), dateRangeUTC("2024-01-11T23:00:00"), 2},
        {"From equal to To", dateRangeUTC("2024-01-10T05:00:00"), dateRangeUTC("2024-01-10T05:00:00"), berlin,
         dateRangeUTC("2024-01-09T23:00:00"), dateRangeUTC("2024-01-10T23:00:00"), 1},
        {"From after To", dateRangeUTC("2024-01-11T12:00:00"), dateRangeUTC("2024-01-10T12:00:00"), berlin,
         dateRangeUTC("2024-01-10T23:00:00"), dateRangeUTC("2024-01-10T23:00:00"), 0},
        {"the same instants in UTC", dateRangeUTC("2024-01-10T12:00:00"), dateRangeUTC("2024-01-11T08:00:00"),
         QTimeZone::utc(), dateRangeUTC("2024-01-10T00:00:00"), dateRangeUTC("2024-01-12T00:00:00"), 2},
        {"a day of 23 hours ends at the next midnight", dateRangeUTC("2024-03-31T10:00:00"),
         dateRangeUTC("2024-03-31T10:00:00"), berlin, dateRangeUTC("2024-03-30T23:00:00"),
         dateRangeUTC("2024-03-31T22:00:00"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateRangeSelection selection(c.from, c.to, c.zone);
        const DateRangeSelection::Range range = selection.matchingRange();
        EXPECT_EQ(range.start, c.start) << range.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(range.end, c.end) << range.end.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(selection.matchingCount(items), c.count);
    }
}

TEST(DateRangeSelection, SpanAndInitialDates)
{
    EXPECT_FALSE(DateRangeSelection::dateSpan({dateRangeItem("a", std::nullopt), dateRangeItem("b", std::nullopt)}));
    const auto span = DateRangeSelection::dateSpan({dateRangeItem("a", dateRangeUTC("2024-05-03T10:00:00")),
                                                    dateRangeItem("b", std::nullopt),
                                                    dateRangeItem("c", dateRangeUTC("2023-12-31T23:00:00")),
                                                    dateRangeItem("d", dateRangeUTC("2024-02-01T00:00:00"))});
    ASSERT_TRUE(span);
    EXPECT_EQ(span->earliest, dateRangeUTC("2023-12-31T23:00:00"));
    EXPECT_EQ(span->latest, dateRangeUTC("2024-05-03T10:00:00"));

    // One calendar month back, not a fixed number of days.
    const DateRangeSelection initial(dateRangeUTC("2024-03-31T12:00:00"), QTimeZone::utc());
    EXPECT_EQ(initial.startDate(), dateRangeUTC("2024-02-29T12:00:00"));
    EXPECT_EQ(initial.endDate(), dateRangeUTC("2024-03-31T12:00:00"));

    DateRangeSelection applied(dateRangeUTC("2024-03-31T12:00:00"), QTimeZone::utc());
    applied.applyDateSpan(*span);
    EXPECT_EQ(applied.startDate(), span->earliest);
    EXPECT_EQ(applied.endDate(), span->latest);
}

TEST(DateRangeSelectionSheet, OpensOnTheSpanAndSelectsExactlyTheMatchingShownItems)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const std::shared_ptr<TabContext> tab = state.tabManager().currentTab();
    ASSERT_TRUE(tab);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDate day(2024, 6, 10);
    showDateRangeItems(*tab, {dateRangeItem("first", day.startOfDay(zone)),
                              dateRangeItem("lastSecond", QDateTime(day.addDays(2), QTime(23, 59, 59), zone)),
                              dateRangeItem("nextDay", day.addDays(3).startOfDay(zone)),
                              dateRangeItem("undated", std::nullopt)});
    tab->selectRawRefs({QStringLiteral("undated")}, QStringLiteral("undated"));

    DateRangeSelectionSheet sheet(state, tab);
    EXPECT_EQ(sheet.fromPicker()->date(), day);
    EXPECT_EQ(sheet.toPicker()->date(), day.addDays(3));
    EXPECT_TRUE(sheet.allDatesButton()->isVisibleTo(&sheet));
    EXPECT_TRUE(sheet.dateSpanValue()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.matchingValue()->text(), "3 photos");
    EXPECT_EQ(sheet.matchingValue()->foregroundRole(), QPalette::WindowText);

    // To moves back a day: the item at midnight after it drops out.
    sheet.toPicker()->setDate(day.addDays(2));
    EXPECT_EQ(sheet.matchingValue()->text(), "2 photos");
    ASSERT_TRUE(sheet.selectButton()->isEnabled());

    // A new snapshot of the tab recounts while the sheet is open.
    showDateRangeItems(*tab, {dateRangeItem("first", day.startOfDay(zone)),
                              dateRangeItem("lastSecond", QDateTime(day.addDays(2), QTime(23, 59, 59), zone)),
                              dateRangeItem("nextDay", day.addDays(3).startOfDay(zone)),
                              dateRangeItem("undated", std::nullopt),
                              dateRangeItem("added", QDateTime(day, QTime(9, 0), zone))});
    tab->selectRawRefs({QStringLiteral("undated")}, QStringLiteral("undated"));
    EXPECT_EQ(sheet.matchingValue()->text(), "3 photos");

    QTest::mouseClick(sheet.selectButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // The previous selection is replaced, the anchor is the first match.
    EXPECT_EQ(dateRangeSelectedNames(*tab), (QStringList{"added", "first", "lastSecond"}));
    EXPECT_EQ(tab->browserStore().selectionAnchorRawRefCache(), QStringLiteral("first"));

    // "All Dates" spans every dated item again.
    DateRangeSelectionSheet again(state, tab);
    again.toPicker()->setDate(day);
    again.fromPicker()->setDate(day.addDays(1));
    EXPECT_EQ(again.matchingValue()->text(), "0 photos");
    EXPECT_EQ(again.matchingValue()->foregroundRole(), QPalette::PlaceholderText);
    EXPECT_FALSE(again.selectButton()->isEnabled());
    QTest::mouseClick(again.allDatesButton(), Qt::LeftButton);
    EXPECT_EQ(again.matchingValue()->text(), "4 photos");
    EXPECT_EQ(again.fromPicker()->date(), day);
}

TEST(DateRangeSelectionSheet, WithoutDatedItemsKeepsTheLastMonthAndCannotSelect)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const std::shared_ptr<TabContext> tab = state.tabManager().currentTab();
    showDateRangeItems(*tab, {dateRangeItem("a", std::nullopt), dateRangeItem("b", std::nullopt)});
    tab->selectRawRefs({QStringLiteral("a")}, QStringLiteral("a"));

    DateRangeSelectionSheet sheet(state, tab);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(sheet.fromPicker()->date(), today.addMonths(-1));
    EXPECT_EQ(sheet.toPicker()->date(), today);
    EXPECT_FALSE(sheet.allDatesButton()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.dateSpanValue()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.matchingValue()->text(), "0 photos");
    EXPECT_FALSE(sheet.selectButton()->isEnabled());

    // Escape cancels and changes nothing.
    sheet.show();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(dateRangeSelectedNames(*tab), QStringList{"a"});
}

TEST(DateRangeSelectionSheet, TheWorkspacePresentsItForADateRangeRequest)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const std::shared_ptr<TabContext> tab = state.tabManager().currentTab();
    const QDate day(2024, 6, 10);
    showDateRangeItems(*tab, {dateRangeItem("a", day.startOfDay()), dateRangeItem("b", QDateTime(day, QTime(18, 0)))});
    WorkspaceView view(state);
    view.show();

    state.presentDateRangeSelection();
    PresentationSheet& presenter = *view.dateRangeSelectionSheet();
    auto* sheet = qobject_cast<DateRangeSelectionSheet*>(presenter.dialog());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->matchingValue()->text(), "2 photos");

    QTest::mouseClick(sheet->selectButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(state.presentationState().dateRangeSelectionPresentation());
    EXPECT_FALSE(presenter.dialog());
    EXPECT_EQ(dateRangeSelectedNames(*tab), (QStringList{"a", "b"}));
}
