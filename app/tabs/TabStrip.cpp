#include "app/tabs/TabStrip.h"

#include "Kestrum/model/ScopedURL.h"
#include "app/state/AppState.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReorderDropZone.h"
#include "app/tabs/TabReorderPayload.h"
#include "app/tabs/TabStripItem.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace vantrel {

TabStrip::TabStrip(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), tabArea_(new QScrollArea(this)), tabContent_(new QWidget),
      tabLayout_(new QHBoxLayout(tabContent_)), newTabButton_(new QToolButton(this))
{
    setObjectName(QStringLiteral("tabStrip"));
    setFixedHeight(stripHeight);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);

    tabArea_->setObjectName(QStringLiteral("tabArea"));
    tabArea_->setFrameShape(QFrame::NoFrame);
    tabArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabArea_->setWidgetResizable(true);
    tabArea_->setMinimumWidth(0);
    tabLayout_->setContentsMargins(1, 0, 0, 0);
    tabLayout_->setSpacing(0);
    tabArea_->setWidget(tabContent_);
    layout->addWidget(tabArea_, 1);

    newTabButton_->setObjectName(QStringLiteral("newTabButton"));
    newTabButton_->setAutoRaise(true);
    newTabButton_->setFixedWidth(newTabButtonWidth);
    newTabButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    newTabButton_->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    newTabButton_->setText(QStringLiteral("+"));
    newTabButton_->setToolTip(tr("New Tab"));
    newTabButton_->setAcceptDrops(true);
    newTabButton_->installEventFilter(this);
    connect(newTabButton_, &QToolButton::clicked, this, [this] { state_.tabManager().addTab(); });
    layout->addWidget(newTabButton_);

    openFolderInTab_ = [this](const MediaSourceSelection& selection, const std::shared_ptr<TabContext>& tab) {
        // The coordinator opens into the current tab: a background tab is
        // brought to the front first.
        state_.tabManager().setSelectedTabID(tab->id());
        SourceSessionCoordinator::SourceContext context = state_.makeSourceContext();
        context.confirmSourceReplacement = {};
        state_.sourceSessionCoordinator().openSelection(selection, false, context, [](std::shared_ptr<TabContext>) {});
    };

    transferItemsToTab_ = [this](const std::vector<GridDragPayload>& payloads,
                                 kestrum::WorkflowTransferOperation operation, const std::shared_ptr<TabContext>& tab) {
        state_.transferItemsToTab(tab, operation == kestrum::WorkflowTransferOperation::move, payloads);
    };

    TabManager& tabs = state_.tabManager();
    connect(&tabs, &TabManager::tabsChanged, this, &TabStrip::rebuild);
    connect(&tabs, &TabManager::selectedTabIDChanged, this, &TabStrip::updateSelection);
    rebuild();
}

TabStrip::~TabStrip() = default;

void TabStrip::rebuild()
{
    reorderTargetOffset_.reset();
    dropTargetTabID_.reset();
    // A widget added to a shown layout is shown later, on its own, and each
    // showing lays the whole strip out again: time that grows with the
    // square of the tab count. Filled while hidden, the strip's widgets are
    // shown with it in one pass.
    tabContent_->hide();
    // The widget whose signal led here may still be on the stack.
    while (QLayoutItem* item = tabLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    items_.clear();
    dropZones_.clear();
    auto addZone = [this](int index) {
        auto* zone = new TabReorderDropZone(index, tabContent_);
        connect(zone, &TabReorderDropZone::targetedChanged, this, [this, zone](bool targeted) {
            if (targeted)
                reorderTargetOffset_ = zone->insertionIndex();
            else if (reorderTargetOffset_ == zone->insertionIndex())
                reorderTargetOffset_.reset();
            for (TabReorderDropZone* each : dropZones_)
                each->setTargeted(reorderTargetOffset_ == each->insertionIndex());
        });
        connect(zone, &TabReorderDropZone::tabDropped, this,
                [this](const QUuid& tabID, int index) { state_.tabManager().moveTab(tabID, index); });
        tabLayout_->addWidget(zone);
        dropZones_.push_back(zone);
    };
    addZone(0);
    int index = 0;
    for (const std::shared_ptr<TabContext>& tab : state_.tabManager().tabs()) {
        auto* item = new TabStripItem(tab, tabContent_);
        std::weak_ptr<TabContext> weakTab = tab;
        connect(item, &TabStripItem::selectRequested, this, [this, weakTab] {
            if (auto tab = weakTab.lock())
                selectTab(tab);
        });
        connect(item, &TabStripItem::closeRequested, this, [this, weakTab, item] {
            if (auto tab = weakTab.lock())
                closeTab(tab, item->isActive());
        });
        connect(item, &TabStripItem::reloadRequested, this, [this, weakTab] {
            if (auto tab = weakTab.lock())
                state_.reloadTab(tab);
        });
        connect(item, &TabStripItem::dragStartRequested, this, [this, weakTab, item] {
            if (auto tab = weakTab.lock())
                startDrag(tab, item);
        });
        connect(item, &TabStripItem::dropTargetedChanged, this, [this, weakTab](bool targeted) {
            auto tab = weakTab.lock();
            dropTargetTabID_ = targeted && tab ? std::optional<QUuid>(tab->id()) : std::nullopt;
            for (TabStripItem* each : items_)
                each->setDropTarget(dropTargetTabID_ == each->tab()->id());
        });
        connect(item, &TabStripItem::folderDropped, this, [this, weakTab](const QUrl& folder, bool withSubfolders) {
            if (auto tab = weakTab.lock())
                openDroppedFolder(folder, withSubfolders, tab);
        });
        connect(item, &TabStripItem::mediaDropped, this,
                [this, weakTab](const std::vector<GridDragPayload>& payloads,
                                kestrum::WorkflowTransferOperation operation) {
                    // The transfer starts once the drop has been answered.
                    QTimer::singleShot(0, this, [this, weakTab, payloads, operation] {
                        if (auto tab = weakTab.lock(); tab && transferItemsToTab_)
                            transferItemsToTab_(payloads, operation, tab);
                    });
                });
        tabLayout_->addWidget(item);
        items_.push_back(item);
        addZone(++index);
    }
    tabLayout_->addStretch(1);
    tabContent_->show();
    updateSelection();
}

void TabStrip::updateSelection()
{
    const std::shared_ptr<TabContext> current = state_.tabManager().currentTab();
    for (TabStripItem* item : items_)
        item->setActive(current && item->tab()->id() == current->id());
    scrollToSelectedTab();
}

void TabStrip::scrollToSelectedTab()
{
    const auto& selected = state_.tabManager().selectedTabID();
    if (!selected)
        return;
    for (TabStripItem* item : items_) {
        if (item->tab()->id() != *selected)
            continue;
        tabContent_->adjustSize();
        const int centre = item->x() + item->width() / 2;
        tabArea_->horizontalScrollBar()->setValue(centre - tabArea_->viewport()->width() / 2);
        return;
    }
}

void TabStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scrollToSelectedTab();
}

void TabStrip::selectTab(const std::shared_ptr<TabContext>& tab)
{
    QPointer<AppState> weakState(&state_);
    const QUuid tabID = tab->id();
    auto select = [weakState, tabID] {
        if (weakState)
            weakState->tabManager().setSelectedTabID(tabID);
    };
    if (const auto& handler = state_.iptcNavigationHandler()) {
        handler(select);
        return;
    }
    select();
}

void TabStrip::closeTab(const std::shared_ptr<TabContext>& tab, bool isActive)
{
    QPointer<AppState> weakState(&state_);
    auto close = [weakState, tab] {
        if (weakState)
            weakState->tabManager().closeTab(tab);
    };
    if (isActive && state_.iptcNavigationHandler()) {
        state_.iptcNavigationHandler()(close);
        return;
    }
    close();
}

void TabStrip::startDrag(const std::shared_ptr<TabContext>& tab, QWidget* item)
{
    auto* drag = new QDrag(item);
    drag->setMimeData(TabReorderPayload{tab->id()}.makeMimeData());
    drag->setPixmap(item->grab());
    drag->exec(Qt::MoveAction);
}

void TabStrip::openDroppedFolder(const QUrl& folderURL, bool withSubfolders, const std::shared_ptr<TabContext>& tab)
{
    const QUrl folder = QUrl::fromLocalFile(standardizedFolderPath(folderURL));
    QByteArray bookmark;
    try {
        bookmark = kestrum::ScopedURL::makeBookmarkData(folder, kestrum::ScopedURL::AccessMode::direct);
    } catch (const kestrum::Error& error) {
        // The failure shows in the current tab, wherever the folder fell.
        if (const std::shared_ptr<TabContext> current = state_.tabManager().currentTab()) {
            current->resetToEmptyTab(current->cullableQuery().sort);
            current->setErrorMessage(error.message());
            current->setIsLoading(false);
        }
        return;
    }
    const MediaSourceSelection selection =
        makeFolderSelection(folder, bookmark, withSubfolders, kestrum::ScopedURL::AccessMode::direct);
    if (!tab) {
        SourceSessionCoordinator::SourceContext context = state_.makeSourceContext();
        if (context.requestSourceOpening)
            context.requestSourceOpening(selection, true, std::nullopt, {});
        return;
    }
    if (openFolderInTab_)
        openFolderInTab_(selection, tab);
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != newTabButton_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!enter->mimeData()->hasUrls() || enter->mimeData()->hasFormat(TabReorderPayload::mimeType)) {
            enter->ignore();
            return true;
        }
        enter->acceptProposedAction();
        isNewTabDropTargeted_ = true;
        update();
        return true;
    }
    case QEvent::DragLeave:
        isNewTabDropTargeted_ = false;
        update();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        isNewTabDropTargeted_ = false;
        update();
        for (const QUrl& url : drop->mimeData()->urls()) {
            if (!url.isLocalFile())
                continue;
            const QFileInfo info(url.toLocalFile());
            drop->acceptProposedAction();
            openDroppedFolder(QUrl::fromLocalFile(info.isDir() ? info.absoluteFilePath() : info.absolutePath()),
                              drop->modifiers().testFlag(Qt::AltModifier), nullptr);
            return true;
        }
        drop->ignore();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TabStrip::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette().color(QPalette::Mid));
    if (isNewTabDropTargeted_) {
        painter.setRenderHint(QPainter::Antialiasing);
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.8f);
        painter.setPen(QPen(accent, 1.5));
        painter.drawRoundedRect(QRectF(newTabButton_->geometry()).adjusted(1, 1, -1, -2), 4, 4);
    }
}

} // namespace vantrel
