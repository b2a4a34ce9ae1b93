#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace vantrel {

class ContentUnavailablePanel;
class TabContext;

// Shown in place of the grid when a matches-only client-selection preview
// leaves no item; its button ends the preview.
class ClientSelectionEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit ClientSelectionEmptyState(std::shared_ptr<TabContext> tab, QWidget* parent = nullptr);

    ContentUnavailablePanel* panel() const { return panel_; }
    QPushButton* clearPreviewButton() const { return clearPreviewButton_; }

private:
    std::shared_ptr<TabContext> tab_;
    ContentUnavailablePanel* panel_;
    QPushButton* clearPreviewButton_;
};

} // namespace vantrel
