#include "app/grid/MediaGridSectionHeader.h"

#include "app/browser/BrowserSection.h"
#include "app/common/InterfaceFont.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <algorithm>

namespace vantrel {

namespace {

constexpr double disclosureLeading = 8;
constexpr double disclosureSide = 20;
constexpr double titleSpacing = 4;
constexpr double subtitleSpacing = 8;
constexpr double buttonSide = 28;
constexpr double trailingInset = 4;
constexpr double selectAllSpacing = 4;

QString translated(const char* text)
{
    return QCoreApplication::translate("MediaGridSectionHeader", text);
}

QRectF centredSquare(double x, double centreY, double side)
{
    return QRectF(x, centreY - side / 2, side, side);
}

} // namespace

// ---- Configuration ----

void MediaGridSectionHeader::configure(const BrowserSection& section, int sectionIndex, int sectionCount,
                                       bool isCollapsed)
{
    title_ = section.title;
    subtitle_ = itemCountText(qsizetype(section.itemIDs.size()));
    setIsCollapsed(isCollapsed);
    isPreviousEnabled_ = sectionIndex != 0;
    isNextEnabled_ = sectionIndex != sectionCount - 1;
}

void MediaGridSectionHeader::prepareForReuse()
{
    onToggleCollapse = nullptr;
    onSelectAll = nullptr;
    onNavigatePrevious = nullptr;
    onNavigateNext = nullptr;
    title_.clear();
    subtitle_.clear();
    setIsCollapsed(false);
}

void MediaGridSectionHeader::setIsCollapsed(bool collapsed)
{
    isCollapsed_ = collapsed;
    updateDisclosureImage();
}

void MediaGridSectionHeader::updateDisclosureImage()
{
    if (isCollapsed_) {
        disclosureSymbol_ = QStringLiteral("chevron.right");
        disclosureDescription_ = translated("Expand");
    } else {
        disclosureSymbol_ = QStringLiteral("chevron.down");
        disclosureDescription_ = translated("Collapse");
    }
}

bool MediaGridSectionHeader::isEnabled(Control control) const
{
    switch (control) {
    case Control::previousButton:
        return isPreviousEnabled_;
    case Control::nextButton:
        return isNextEnabled_;
    case Control::disclosureButton:
    case Control::selectAllButton:
        return true;
    case Control::none:
        break;
    }
    return false;
}

double MediaGridSectionHeader::alpha(Control control) const
{
    if (control == Control::previousButton || control == Control::nextButton)
        return isEnabled(control) ? 1.0 : disabledAlpha;
    return 1.0;
}

QString MediaGridSectionHeader::symbol(Control control) const
{
    switch (control) {
    case Control::disclosureButton:
        return disclosureSymbol_;
    case Control::selectAllButton:
        return QStringLiteral("checkmark.circle");
    case Control::previousButton:
        return QStringLiteral("chevron.up");
    case Control::nextButton:
        return QStringLiteral("chevron.down");
    case Control::none:
        break;
    }
    return {};
}

QString MediaGridSectionHeader::accessibilityDescription(Control control) const
{
    switch (control) {
    case Control::disclosureButton:
        return disclosureDescription_;
    case Control::selectAllButton:
        return translated("Select All");
    case Control::previousButton:
        return translated("Previous Section");
    case Control::nextButton:
        return translated("Next Section");
    case Control::none:
        break;
    }
    return {};
}

QString MediaGridSectionHeader::toolTip(Control control)
{
    switch (control) {
    case Control::selectAllButton:
        return translated("Select all in section");
    case Control::previousButton:
        return translated("Previous section");
    case Control::nextButton:
        return translated("Next section");
    case Control::disclosureButton:
    case Control::none:
        break;
    }
    return {};
}

QString MediaGridSectionHeader::itemCountText(qsizetype count)
{
    return count == 1 ? translated("1 photo") : translated("%1 photos").arg(count);
}

QFont MediaGridSectionHeader::titleFont()
{
    return interfaceFont(12, QFont::DemiBold);
}

QFont MediaGridSectionHeader::subtitleFont()
{
    return interfaceFont(11);
}

// ---- Layout and buttons ----

MediaGridSectionHeader::Layout MediaGridSectionHeader::Layout::make(const MediaGridSectionHeader& header)
{
    const QRectF bounds = header.bounds();
    const double centreY = bounds.center().y();
    Layout layout;
    layout.disclosureButton = centredSquare(bounds.left() + disclosureLeading, centreY, disclosureSide);
    layout.nextButton = centredSquare(bounds.right() - trailingInset - buttonSide, centreY, buttonSide);
    layout.previousButton = centredSquare(layout.nextButton.left() - buttonSide, centreY, buttonSide);
    layout.selectAllButton =
        centredSquare(layout.previousButton.left() - selectAllSpacing - buttonSide, centreY, buttonSide);
    layout.separator = QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1);

    // The title keeps its width longer than the count: the count gives way
    // first when the strip is narrow.
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    const double titleX = layout.disclosureButton.right() + titleSpacing;
    const double available = layout.selectAllButton.left() - subtitleSpacing - titleX;
    const double titleWidth =
        std::min(titleMetrics.horizontalAdvance(header.title()), std::max(0.0, available - subtitleSpacing));
    const double subtitleX = titleX + titleWidth + subtitleSpacing;
    const double subtitleWidth = std::min(subtitleMetrics.horizontalAdvance(header.subtitle()),
                                          std::max(0.0, layout.selectAllButton.left() - subtitleSpacing - subtitleX));
    layout.titleLabel = QRectF(titleX, centreY - titleMetrics.height() / 2, titleWidth, titleMetrics.height());
    layout.subtitleLabel =
        QRectF(subtitleX, centreY - subtitleMetrics.height() / 2, subtitleWidth, subtitleMetrics.height());
    return layout;
}

MediaGridSectionHeader::Control MediaGridSectionHeader::hitTest(const QPointF& point) const
{
    if (!bounds_.contains(point))
        return Control::none;
    const Layout layout = Layout::make(*this);
    if (layout.disclosureButton.contains(point))
        return Control::disclosureButton;
    if (layout.selectAllButton.contains(point))
        return Control::selectAllButton;
    if (layout.previousButton.contains(point))
        return Control::previousButton;
    if (layout.nextButton.contains(point))
        return Control::nextButton;
    return Control::none;
}

bool MediaGridSectionHeader::click(const QPointF& point)
{
    const Control control = hitTest(point);
    if (!isEnabled(control))
        return false;
    switch (control) {
    case Control::disclosureButton:
        return disclosureTapped();
    case Control::selectAllButton:
        return selectAllTapped();
    case Control::previousButton:
        return previousTapped();
    case Control::nextButton:
        return nextTapped();
    case Control::none:
        break;
    }
    return false;
}

bool MediaGridSectionHeader::call(const std::function<void()>& closure)
{
    if (!closure)
        return false;
    // A copy: the closure may reconfigure this header.
    const std::function<void()> run = closure;
    run();
    return true;
}

} // namespace vantrel
