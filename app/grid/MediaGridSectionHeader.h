#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

namespace vantrel {

struct BrowserSection;

// The strip above a section of the grid, drawn by
// MediaGridSectionHeaderPainter rather than built from widgets: a
// disclosure button that collapses or expands the section, the section's
// title and item count, a button that selects the section's items and two
// buttons that jump to the previous and the next section. The host gives it
// its frame (setBounds), configures it for a section (configure), sets the
// four closures and maps clicks to its buttons (click). The header changes
// nothing itself: a button only calls its closure. GUI thread only.
class MediaGridSectionHeader {
public:
    enum class Control { none, disclosureButton, selectAllButton, previousButton, nextButton };

    // Where the parts of the header lie within its bounds.
    struct Layout {
        QRectF disclosureButton;
        QRectF titleLabel;
        QRectF subtitleLabel;
        QRectF selectAllButton;
        QRectF previousButton;
        QRectF nextButton;
        QRectF separator;

        static Layout make(const MediaGridSectionHeader& header);
    };

    static constexpr double disabledAlpha = 0.3;

    std::function<void()> onToggleCollapse;
    std::function<void()> onSelectAll;
    std::function<void()> onNavigatePrevious;
    std::function<void()> onNavigateNext;

    // ---- Configuration ----
    // Shows the section with the index `sectionIndex` of `sectionCount`:
    // its title, its item count and whether it is collapsed; the previous
    // button is enabled except on the first section, the next button except
    // on the last. The closures are left as they are.
    void configure(const BrowserSection& section, int sectionIndex, int sectionCount, bool isCollapsed);
    // Drops the previous section's closures and texts and expands.
    void prepareForReuse();

    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }
    void setSubtitle(const QString& subtitle) { subtitle_ = subtitle; }
    const QString& subtitle() const { return subtitle_; }
    void setIsCollapsed(bool collapsed);
    bool isCollapsed() const { return isCollapsed_; }
    void setPreviousEnabled(bool enabled) { isPreviousEnabled_ = enabled; }
    bool isPreviousEnabled() const { return isPreviousEnabled_; }
    void setNextEnabled(bool enabled) { isNextEnabled_ = enabled; }
    bool isNextEnabled() const { return isNextEnabled_; }

    // The disclosure button's symbol and its accessibility description:
    // "chevron.right" and "Expand" while collapsed, "chevron.down" and
    // "Collapse" otherwise.
    const QString& disclosureSymbol() const { return disclosureSymbol_; }
    const QString& disclosureDescription() const { return disclosureDescription_; }
    // 1.0 while the button is enabled, 0.3 otherwise (1.0 for the others).
    double alpha(Control control) const;
    bool isEnabled(Control control) const;
    // A button's symbol, accessibility description and tooltip (empty where
    // it has none).
    QString symbol(Control control) const;
    QString accessibilityDescription(Control control) const;
    static QString toolTip(Control control);

    // ---- Layout and buttons ----
    void setBounds(const QRectF& bounds) { bounds_ = bounds; }
    QRectF bounds() const { return bounds_; }
    // The button under `point` (in the host's coordinates).
    Control hitTest(const QPointF& point) const;
    // Presses the button under `point`: its closure runs when the button is
    // enabled and the closure set. True when a closure ran.
    bool click(const QPointF& point);
    bool disclosureTapped() { return call(onToggleCollapse); }
    bool selectAllTapped() { return call(onSelectAll); }
    bool previousTapped() { return call(onNavigatePrevious); }
    bool nextTapped() { return call(onNavigateNext); }

    // The localized count of a section's items ("1 photo", "12 photos").
    static QString itemCountText(qsizetype count);
    static QFont titleFont();
    static QFont subtitleFont();

private:
    static bool call(const std::function<void()>& closure);
    void updateDisclosureImage();

    QRectF bounds_;
    QString title_;
    QString subtitle_;
    bool isCollapsed_ = false;
    bool isPreviousEnabled_ = true;
    bool isNextEnabled_ = true;
    QString disclosureSymbol_ = QStringLiteral("chevron.down");
    QString disclosureDescription_ = QStringLiteral("Collapse");
};

} // namespace vantrel
