#include "app/tabs/TabStripItem.h"

#include "app/common/InterfaceFont.h"
#include "app/common/SymbolButton.h"
#include "app/common/SymbolIcon.h"
#include "app/common/ThemeColor.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "app/common/BackgroundCall.h"
#include "app/dnd/TabDropTarget.h"
#include "app/tabs/TabContext.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace vantrel {

namespace {

// The freedesktop names drawn for the source images of the tab strip.
QString tabStripThemeIconName(const std::optional<QString>& asset, bool isCamera)
{
    if (!asset)
        return symbolThemeIconName(isCamera ? u"camera" : u"plus");
    return symbolThemeIconName(*asset);
}

} // namespace

TabStripItem::TabStripItem(std::shared_ptr<TabContext> tab, QWidget* parent)
    : QWidget(parent), tab_(std::move(tab)), icon_(new QLabel(this)), titleLabel_(new QLabel(this)),
      spinner_(new QProgressBar(this)), closeButton_(new SymbolButton(QStringLiteral("xmark"), this)),
      dropTarget_(new TabDropTarget(this))
{
    setObjectName(QStringLiteral("tabStripItem"));
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(26);
    setMinimumWidth(minimumItemWidth);
    setMaximumWidth(maximumItemWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 26, 4);
    layout->setSpacing(4);
    icon_->setFixedSize(14, 14);
    layout->addWidget(icon_);
    layout->addWidget(titleLabel_, 1);
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(12, 6);
    layout->addWidget(spinner_);
    closeButton_->setObjectName(QStringLiteral("closeTabButton"));
    closeButton_->setFixedSize(14, 14);
    closeButton_->setToolTip(tr("Close Tab"));
    connect(closeButton_, &QToolButton::clicked, this, &TabStripItem::closeRequested);
    connect(dropTarget_, &TabDropTarget::targetedChanged, this, &TabStripItem::dropTargetedChanged);
    dropTarget_->setMediaDropHandler(
        [this](const std::vector<GridDragPayload>& payloads, kestrum::WorkflowTransferOperation operation) {
            emit mediaDropped(payloads, operation);
        });
    // Alt held at the drop opens the folder with its subfolders.
    dropTarget_->setFinderDropHandler([this](const QUrl& folder, Qt::KeyboardModifiers modifiers) {
        emit folderDropped(folder, modifiers.testFlag(Qt::AltModifier));
    });
    QFont font = titleLabel_->font();
    setInterfaceFontSize(font, 11);
    titleLabel_->setFont(font);

    for (auto signal : {&TabContext::sourceSelectionChanged, &TabContext::sourceContextChanged,
                        &TabContext::mediaSessionChanged, &TabContext::isLoadingChanged})
        connect(tab_.get(), signal, this, &TabStripItem::refresh);
    connect(tab_.get(), &TabContext::sourceSelectionChanged, this, &TabStripItem::lookUpVolume);
    lookUpVolume();
    refresh();
}

QString TabStripItem::location(const TabContext& tab)
{
    const auto& selection = tab.sourceSelection();
    if (!selection)
        return QStringLiteral("Untitled");
    if (const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection->source))
        return standardizedFolderPath(folder->folderURL);
    if (const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&selection->source))
        return ftp->remotePath;
    return selection->displayPath;
}

std::optional<GridDropDestination> TabStripItem::mediaDestination(const TabContext& tab)
{
    const auto& selection = tab.sourceSelection();
    const auto* folder = selection ? std::get_if<MediaSourceSelection::Filesystem>(&selection->source) : nullptr;
    if (!folder || !folder->folderURL.isLocalFile())
        return std::nullopt;
    return GridDropDestination::filesystem(QUrl::fromLocalFile(standardizedFolderPath(folder->folderURL)));
}

std::optional<QString> TabStripItem::sourceIconAssetName(const TabContext& tab, bool isNetworkVolume)
{
    const auto& selection = tab.sourceSelection();
    if (!selection || std::holds_alternative<MediaSourceSelection::Camera>(selection->source))
        return std::nullopt;
    if (std::holds_alternative<MediaSourceSelection::ApplePhotos>(selection->source))
        return QStringLiteral("Icon-ApplePhotos");
    if (std::holds_alternative<MediaSourceSelection::FTP>(selection->source))
        return QStringLiteral("Icon-FTP");
    if (selection->id.startsWith(QLatin1String("network:")) || isNetworkVolume)
        return QStringLiteral("Icon-NAS");
    return QStringLiteral("Icon-Folder");
}

void TabStripItem::lookUpVolume()
{
    isNetworkVolume_ = false;
    const auto& selection = tab_->sourceSelection();
    const auto* folder = selection ? std::get_if<MediaSourceSelection::Filesystem>(&selection->source) : nullptr;
    if (!folder)
        return;
    // The file-system type is read off the GUI thread.
    const QString path = standardizedFolderPath(folder->folderURL);
    const QString selectionID = selection->id;
    runInBackground(
        this, std::stop_token{},
        [path](std::stop_token) { return kestrum::FilesystemEndpoint::isNetworkBackedPath(path); },
        [this, selectionID](bool isNetwork) {
            if (!tab_->sourceSelection() || tab_->sourceSelection()->id != selectionID)
                return;
            isNetworkVolume_ = isNetwork;
            refresh();
        });
}

void TabStripItem::refresh()
{
    const auto& selection = tab_->sourceSelection();
    title_ = selection ? selection->title : QStringLiteral("Untitled");
    const bool isCamera = selection && std::holds_alternative<MediaSourceSelection::Camera>(selection->source);
    iconName_ = tabStripThemeIconName(sourceIconAssetName(*tab_, isNetworkVolume_), isCamera);
    setToolTip(location(*tab_));
    dropTarget_->setMediaDestination(mediaDestination(*tab_));
    spinner_->setVisible(tab_->isLoading());
    applyLook();
}

void TabStripItem::setActive(bool active)
{
    if (active == isActive_)
        return;
    isActive_ = active;
    applyLook();
}

void TabStripItem::setDropTarget(bool target)
{
    if (target == isDropTarget_)
        return;
    isDropTarget_ = target;
    update();
}

void TabStripItem::applyLook()
{
    const int iconSize = iconName_ == QLatin1String("list-add") ? 10 : 14;
    icon_->setPixmap(
        QIcon::fromTheme(iconName_).pixmap(iconSize, iconSize, isActive_ ? QIcon::Normal : QIcon::Disabled));
    QFont font = titleLabel_->font();
    font.setWeight(isActive_ ? QFont::DemiBold : QFont::Normal);
    titleLabel_->setFont(font);
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, isActive_ ? QApplication::palette().color(QPalette::WindowText)
                                                     : QApplication::palette().color(QPalette::PlaceholderText));
    titleLabel_->setPalette(palette);
    const int available = std::max(0, maximumItemWidth - 10 - 26 - 14 - 4 - (spinner_->isVisible() ? 16 : 0));
    titleLabel_->setText(titleLabel_->fontMetrics().elidedText(title_, Qt::ElideMiddle, available));
    closeButton_->setVisible(isActive_ || isHovered_);
    closeButton_->setCircleShown(isHovered_);
    update();
}

void TabStripItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    closeButton_->move(width() - 8 - closeButton_->width(), (height() - closeButton_->height()) / 2);
}

void TabStripItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    isHovered_ = true;
    applyLook();
}

void TabStripItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    isHovered_ = false;
    applyLook();
}

void TabStripItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressPosition_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TabStripItem::mouseMoveEvent(QMouseEvent* event)
{
    if (pressPosition_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        pressPosition_.reset();
        emit dragStartRequested();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TabStripItem::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        pressPosition_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressPosition_.reset();
    if (click)
        emit selectRequested();
    QWidget::mouseReleaseEvent(event);
}

void TabStripItem::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* reload = menu.addAction(tr("Reload Tab"));
    reload->setEnabled(tab_->mediaSession() != nullptr);
    connect(reload, &QAction::triggered, this, &TabStripItem::reloadRequested);
    menu.addSeparator();
    connect(menu.addAction(tr("Close Tab")), &QAction::triggered, this, &TabStripItem::closeRequested);
    menu.exec(event->globalPos());
}

void TabStripItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const double radius = 6;
    QPainterPath shape;
    shape.moveTo(area.bottomLeft());
    shape.lineTo(area.left(), area.top() + radius);
    shape.quadTo(area.topLeft(), QPointF(area.left() + radius, area.top()));
    shape.lineTo(area.right() - radius, area.top());
    shape.quadTo(area.topRight(), QPointF(area.right(), area.top() + radius));
    shape.lineTo(area.bottomRight());
    shape.closeSubpath();
    const QPalette& colours = palette();
    QColor accent = colours.color(QPalette::Highlight);
    if (isDropTarget_) {
        QColor fill = accent;
        fill.setAlphaF(0.15f);
        painter.fillPath(shape, fill);
    } else if (isActive_) {
        painter.fillPath(shape, themeColor(u"Theme/ChromeActive", colours));
    } else if (isHovered_) {
        painter.fillPath(shape, themeColor(u"Theme/ChromeHover", colours));
    }
    if (isActive_)
        painter.fillRect(QRectF(0, area.height() - 2, area.width(), 2), accent);
    if (isDropTarget_) {
        accent.setAlphaF(0.8f);
        painter.setPen(QPen(accent, 1.5));
        painter.drawPath(shape);
    }
}

} // namespace vantrel
