#include "app/grid/MediaGridSectionHeader.h"

#include "app/browser/BrowserSection.h"
#include "app/grid/MediaGridSectionHeaderPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using Header = MediaGridSectionHeader;
using Control = MediaGridSectionHeader::Control;

BrowserSection sectionWithItems(const QString& title, int count)
{
    BrowserSection section;
    section.id = title;
    section.title = title;
    section.itemIDs.resize(size_t(count));
    return section;
}

// A header as wide as a grid, 32 points tall, with closures that record
// which one ran.
struct RecordingHeader {
    Header header;
    std::vector<QString> calls;

    RecordingHeader(double width = 800)
    {
        header.setBounds(QRectF(0, 100, width, 32));
        connect();
    }
    void connect()
    {
        header.onToggleCollapse = [this] { calls.push_back(QStringLiteral("collapse")); };
        header.onSelectAll = [this] { calls.push_back(QStringLiteral("selectAll")); };
        header.onNavigatePrevious = [this] { calls.push_back(QStringLiteral("previous")); };
        header.onNavigateNext = [this] { calls.push_back(QStringLiteral("next")); };
    }
};

TEST(MediaGridSectionHeaderTests, sectionJumpsAreDisabledAndFadedAtTheEnds)
{
    struct Case {
        int index;
        int count;
        bool previous;
        bool next;
    };
    const Case cases[] = {{0, 3, false, true}, {1, 3, true, true}, {2, 3, true, false}, {0, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        RecordingHeader recording;
        Header& header = recording.header;
        header.configure(sectionWithItems(QStringLiteral("May"), 4), c.index, c.count, false);
        EXPECT_EQ(header.isEnabled(Control::previousButton), c.previous);
        EXPECT_EQ(header.isEnabled(Control::nextButton), c.next);
        EXPECT_EQ(header.alpha(Control::previousButton), c.previous ? 1.0 : 0.3);
        EXPECT_EQ(header.alpha(Control::nextButton), c.next ? 1.0 : 0.3);

        // A disabled button does not call its closure.
        const Header::Layout layout = Header::Layout::make(header);
        EXPECT_EQ(header.click(layout.previousButton.center()), c.previous);
        EXPECT_EQ(header.click(layout.nextButton.center()), c.next);
        std::vector<QString> expected;
        if (c.previous)
            expected.push_back(QStringLiteral("previous"));
        if (c.next)
            expected.push_back(QStringLiteral("next"));
        EXPECT_EQ(recording.calls, expected);
    }
}

TEST(MediaGridSectionHeaderTests, collapsingTurnsTheChevronAndItsDescription)
{
    Header header;
    EXPECT_EQ(header.disclosureSymbol(), QStringLiteral("chevron.down"));
    EXPECT_EQ(header.disclosureDescription(), QStringLiteral("Collapse"));
    header.configure(sectionWithItems(QStringLiteral("May"), 2), 0, 2, true);
    EXPECT_EQ(header.symbol(Control::disclosureButton), QStringLiteral("chevron.right"));
    EXPECT_EQ(header.accessibilityDescription(Control::disclosureButton), QStringLiteral("Expand"));
    header.setIsCollapsed(false);
    EXPECT_EQ(header.symbol(Control::disclosureButton), QStringLiteral("chevron.down"));
    EXPECT_EQ(header.accessibilityDescription(Control::disclosureButton), QStringLiteral("Collapse"));
}

TEST(MediaGridSectionHeaderTests, aReusedHeaderShowsOnlyItsNewSection)
{
    RecordingHeader recording;
    Header& header = recording.header;
    header.configure(sectionWithItems(QStringLiteral("Monday"), 1), 0, 2, true);
    EXPECT_EQ(header.subtitle(), QStringLiteral("1 photo"));

    header.prepareForReuse();
    EXPECT_TRUE(header.title().isEmpty());
    EXPECT_TRUE(header.subtitle().isEmpty());
    EXPECT_FALSE(header.isCollapsed());
    EXPECT_EQ(header.disclosureSymbol(), QStringLiteral("chevron.down"));
    // The previous section's closures are gone: pressing does nothing.
    const Header::Layout layout = Header::Layout::make(header);
    for (const QRectF& button :
         {layout.disclosureButton, layout.selectAllButton, layout.previousButton, layout.nextButton})
        EXPECT_FALSE(header.click(button.center()));
    EXPECT_TRUE(recording.calls.empty());

    header.configure(sectionWithItems(QStringLiteral("Tuesday"), 12), 1, 2, false);
    EXPECT_EQ(header.title(), QStringLiteral("Tuesday"));
    EXPECT_EQ(header.subtitle(), QStringLiteral("12 photos"));
    EXPECT_EQ(Header::itemCountText(0), QStringLiteral("0 photos"));
    EXPECT_FALSE(header.isCollapsed());
    EXPECT_TRUE(header.isEnabled(Control::previousButton));
    EXPECT_FALSE(header.isEnabled(Control::nextButton));
}

TEST(MediaGridSectionHeaderTests, buttonsAreHitWhereTheyStandAndCallTheirClosures)
{
    // An 800-point header at y 100: disclosure 8-28, select-all 708-736,
    // previous 740-768, next 768-796, all centred on y 116.
    RecordingHeader recording;
    Header& header = recording.header;
    header.configure(sectionWithItems(QStringLiteral("May"), 3), 1, 3, false);
    struct Case {
        QPointF point;
        Control control;
        const char* call;
    };
    const Case cases[] = {
        {{9, 116}, Control::disclosureButton, "collapse"},
        {{27, 107}, Control::disclosureButton, "collapse"},
        {{30, 116}, Control::none, nullptr},  // the title
        {{400, 116}, Control::none, nullptr}, // empty strip
        {{720, 116}, Control::selectAllButton, "selectAll"},
        {{738, 116}, Control::none, nullptr}, // between select-all and previous
        {{741, 103}, Control::previousButton, "previous"},
        {{770, 116}, Control::nextButton, "next"},
        {{797, 116}, Control::none, nullptr}, // the trailing inset
        {{770, 99}, Control::none, nullptr},  // above the header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        recording.calls.clear();
        EXPECT_EQ(header.hitTest(c.point), c.control);
        EXPECT_EQ(header.click(c.point), c.call != nullptr);
        EXPECT_EQ(recording.calls, c.call ? std::vector<QString>{QString::fromLatin1(c.call)} : std::vector<QString>{});
    }
    EXPECT_EQ(Header::toolTip(Control::selectAllButton), QStringLiteral("Select all in section"));
    EXPECT_EQ(Header::toolTip(Control::previousButton), QStringLiteral("Previous section"));
    EXPECT_EQ(Header::toolTip(Control::nextButton), QStringLiteral("Next section"));
    EXPECT_EQ(header.accessibilityDescription(Control::selectAllButton), QStringLiteral("Select All"));
}

TEST(MediaGridSectionHeaderTests, aClosureMayReconfigureItsOwnHeader)
{
    RecordingHeader recording;
    Header& header = recording.header;
    header.configure(sectionWithItems(QStringLiteral("May"), 3), 0, 2, false);
    header.onToggleCollapse = [&header] {
        header.prepareForReuse(); // drops this very closure
        header.configure(sectionWithItems(QStringLiteral("May"), 3), 0, 2, true);
    };
    EXPECT_TRUE(header.disclosureTapped());
    EXPECT_TRUE(header.isCollapsed());
    EXPECT_FALSE(header.disclosureTapped());
}

TEST(MediaGridSectionHeaderTests, theCountGivesWayBeforeTheTitleWhenNarrow)
{
    Header header;
    header.setTitle(QStringLiteral("Saturday, 14 September 2024"));
    header.setSubtitle(QStringLiteral("1234 photos"));
    header.setBounds(QRectF(0, 0, 2000, 32));
    const Header::Layout wide = Header::Layout::make(header);
    const double titleWidth = wide.titleLabel.width();
    const double subtitleWidth = wide.subtitleLabel.width();
    ASSERT_GT(titleWidth, 0);
    ASSERT_GT(subtitleWidth, 0);

    // The texts may use the width from 32 (after the disclosure button) to
    // 8 points before the select-all button, 92 points from the right.
    struct Case {
        const char* name;
        double textSpace;
        double expectedTitle;
        double expectedSubtitle;
    };
    const Case cases[] = {
        {"room for both", titleWidth + 8 + subtitleWidth + 20, titleWidth, subtitleWidth},
        {"the count is cut", titleWidth + 8 + subtitleWidth / 2, titleWidth, subtitleWidth / 2},
        {"no room for the count", titleWidth + 8, titleWidth, 0},
        {"the title is cut", titleWidth / 2 + 8, titleWidth / 2, 0},
        {"no room at all", -50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        header.setBounds(QRectF(0, 0, c.textSpace + 132, 32));
        const Header::Layout layout = Header::Layout::make(header);
        EXPECT_DOUBLE_EQ(layout.titleLabel.width(), c.expectedTitle);
        EXPECT_NEAR(layout.subtitleLabel.width(), c.expectedSubtitle, 1e-9);
        EXPECT_EQ(layout.titleLabel.left(), 32);
        EXPECT_DOUBLE_EQ(layout.subtitleLabel.left(), layout.titleLabel.right() + 8);
    }
}

TEST(MediaGridSectionHeaderTests, paintsATranslucentStripWithTitleAndHairline)
{
    Header header;
    header.setBounds(QRectF(0, 0, 600, 32));
    header.setTitle(QStringLiteral("WWWWWWWW"));
    header.setSubtitle(Header::itemCountText(40));

    QImage image(600, 32, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0)); // a cell scrolled beneath the header
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    QPainter painter(&image);
    MediaGridSectionHeaderPainter::paint(painter, header, palette);
    painter.end();

    // The strip is white at 95 %: the red beneath shows only faintly.
    const QColor strip = image.pixelColor(400, 5);
    EXPECT_GE(strip.green(), 235);
    EXPECT_GT(strip.red(), strip.green());
    // The hairline at the bottom is darker than the strip.
    EXPECT_LT(image.pixelColor(400, 31).green(), strip.green());
    // The title is drawn in the label colour.
    const QRectF title = Header::Layout::make(header).titleLabel;
    int dark = 0;
    for (int x = int(title.left()); x < int(title.right()); ++x) {
        for (int y = 2; y < 30; ++y)
            dark += image.pixelColor(x, y).lightness() < 80;
    }
    EXPECT_GT(dark, 20);
}

} // namespace
} // namespace vantrel
