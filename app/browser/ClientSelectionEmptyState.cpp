#include "app/browser/ClientSelectionEmptyState.h"

#include "app/browser/ContentUnavailablePanel.h"
#include "app/tabs/TabContext.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

ClientSelectionEmptyState::ClientSelectionEmptyState(std::shared_ptr<TabContext> tab, QWidget* parent)
    : QWidget(parent), tab_(std::move(tab)),
      panel_(new ContentUnavailablePanel(tr("No Photos Match Client Selection"), QStringLiteral("checklist.unchecked"),
                                         this))
{
    setObjectName(QStringLiteral("clientSelectionEmptyState"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    panel_->setDescription(tr("The current client-selection preview narrowed the grid to zero results. Clear the "
                              "preview or adjust the pasted list."));
    clearPreviewButton_ = panel_->addButton(tr("Clear Client Selection Preview"), true, true);
    connect(clearPreviewButton_, &QPushButton::clicked, this, [this] { tab_->clearClientSelectionPreview(); });
}

} // namespace vantrel
