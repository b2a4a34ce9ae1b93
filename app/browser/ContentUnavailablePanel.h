#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

// A full-size state that stands in for missing content: a large symbol, a
// title, a description and optional actions below, centred in the area.
class ContentUnavailablePanel : public QWidget {
    Q_OBJECT

public:
    ContentUnavailablePanel(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString title() const;
    QString symbol() const { return symbol_; }
    QString description() const;
    void setDescription(const QString& description);

    // A button in the actions row, prominent (the default look of the
    // state's main action) or bordered.
    QPushButton* addButton(const QString& text, bool prominent, bool large = false);
    // A widget of its own below the buttons (a hint, a progress column).
    void addActionWidget(QWidget* widget);
    // The column under the description that holds extra content.
    QVBoxLayout* detailLayout() const { return detailLayout_; }

private:
    QString symbol_;
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
    QVBoxLayout* detailLayout_;
    QWidget* buttonRow_;
    QVBoxLayout* actionsColumn_;
};

} // namespace vantrel
