#pragma once

#include "app/browser/DateRangeSelection.h"

#include <QDialog>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;

namespace vantrel {

class AppState;
class TabContext;

// The sheet that selects, in one tab, every shown item captured on one of
// the days from "From" to "To". It opens covering the span of the shown
// items' capture dates, recounts the matching items on every change of a
// picker and every new snapshot of the tab, and "Select" makes exactly the
// matching items the tab's selection.
class DateRangeSelectionSheet : public QDialog {
    Q_OBJECT

public:
    DateRangeSelectionSheet(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent = nullptr);
    // With initial From and To dates instead of the month before now.
    DateRangeSelectionSheet(AppState& state, std::shared_ptr<TabContext> tab, DateRangeSelection selection,
                            QWidget* parent = nullptr);

    const DateRangeSelection& selection() const { return selection_; }
    // The items the tab shows, in display order.
    std::vector<kestrum::SessionCullable> displayedItems() const;

    // Sets From and To to the span's own instants.
    void applyDateSpan(const DateRangeSelection::Span& span);
    // Replaces the tab's selection by the matching items and closes.
    void selectMatchingItems();

    // Parts, for inspection.
    QDateEdit* fromPicker() const { return fromPicker_; }
    QDateEdit* toPicker() const { return toPicker_; }
    QLabel* dateSpanValue() const { return dateSpanValue_; }
    QLabel* matchingValue() const { return matchingValue_; }
    QPushButton* allDatesButton() const { return allDatesButton_; }
    QPushButton* selectButton() const { return selectButton_; }

private:
    void build();
    void refresh();
    void pickerChanged();

    AppState& state_;
    std::shared_ptr<TabContext> tab_;
    DateRangeSelection selection_;
    QDateEdit* fromPicker_ = nullptr;
    QDateEdit* toPicker_ = nullptr;
    QLabel* dateSpanLabel_ = nullptr;
    QLabel* dateSpanValue_ = nullptr;
    QLabel* matchingValue_ = nullptr;
    QPushButton* allDatesButton_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    bool isRefreshing_ = false;
};

} // namespace vantrel
