#include "app/dnd/SidebarPasteboardDragSource.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct StartedSidebarDrag {
    QList<QUrl> urls;
    QSize imageSize;
    QPoint hotSpot;
};

// A plain widget standing for a folder row, with a click counter to show
// that the source takes no event from it.
class SidebarRow : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

struct SidebarSourceFixture {
    SidebarRow row;
    SidebarPasteboardDragSource* source = new SidebarPasteboardDragSource(&row, QStringLiteral("Card"));
    std::vector<StartedSidebarDrag> drags;
    int mimeDataRequests = 0;
    QList<QUrl> dragged{QUrl::fromLocalFile(QStringLiteral("/media/card/DCIM"))};

    SidebarSourceFixture()
    {
        row.resize(200, 24);
        source->setMakeMimeData([this]() -> std::unique_ptr<QMimeData> {
            ++mimeDataRequests;
            auto data = std::make_unique<QMimeData>();
            data->setUrls(dragged);
            return data;
        });
        source->setStartDrag([this](std::unique_ptr<QMimeData> data, const QPixmap& image, const QPoint& hotSpot) {
            drags.push_back({data->urls(), image.size(), hotSpot});
        });
    }

    void mouse(QEvent::Type type, QPointF point, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, row.mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&row, &event);
    }
    void press(QPointF point) { mouse(QEvent::MouseButtonPress, point); }
    void dragTo(QPointF point) { mouse(QEvent::MouseMove, point); }
    void release(QPointF point) { mouse(QEvent::MouseButtonRelease, point, Qt::NoButton); }
};

} // namespace

TEST(SidebarPasteboardDragSource, StartsADragOnceThePointerMovesFourPoints)
{
    SidebarSourceFixture fixture;
    // A click is the row's own.
    fixture.press({50, 10});
    fixture.release({50, 10});
    EXPECT_EQ(fixture.row.presses, 1);
    EXPECT_EQ(fixture.row.releases, 1);
    EXPECT_TRUE(fixture.drags.empty());

    fixture.press({50, 10});
    fixture.dragTo({53.9, 10});
    EXPECT_TRUE(fixture.drags.empty()) << "3.9 points";
    EXPECT_EQ(fixture.mimeDataRequests, 0);
    fixture.dragTo({50, 14});
    EXPECT_EQ(fixture.drags.size(), 1u) << "4 points";
    fixture.release({50, 14});
    fixture.drags.clear();
    fixture.press({50, 10});
    fixture.dragTo({53, 14}); // 5 points away
    ASSERT_EQ(fixture.drags.size(), 1u);
    EXPECT_EQ(fixture.drags[0].urls, fixture.dragged);
    EXPECT_TRUE(fixture.source->isDragging());
    EXPECT_FALSE(fixture.source->mouseDownPoint());
    // The image's centre sits on the press point, not on the pointer: the
    // hot spot is the image centre moved by the pointer's travel.
    EXPECT_EQ(fixture.drags[0].imageSize, QSize(20, 20));
    EXPECT_EQ(fixture.drags[0].hotSpot, QPoint(10, 10) + QPoint(3, 4));
    // Further movement starts nothing more.
    fixture.dragTo({90, 10});
    EXPECT_EQ(fixture.drags.size(), 1u);
    fixture.release({90, 10});
    EXPECT_FALSE(fixture.source->isDragging());
}

TEST(SidebarPasteboardDragSource, EmptyDataKeepsThePressAndDisablingCancelsIt)
{
    SidebarSourceFixture fixture;
    fixture.dragged = {};
    fixture.press({10, 10});
    fixture.dragTo({30, 10});
    EXPECT_TRUE(fixture.drags.empty());
    EXPECT_EQ(fixture.mimeDataRequests, 1);
    EXPECT_TRUE(fixture.source->mouseDownPoint()) << "still pressed";
    fixture.release({30, 10});
    EXPECT_FALSE(fixture.source->mouseDownPoint());

    fixture.dragged = {QUrl::fromLocalFile(QStringLiteral("/a"))};
    fixture.press({10, 10});
    fixture.source->setEnabled(false);
    EXPECT_FALSE(fixture.source->mouseDownPoint());
    fixture.dragTo({30, 10});
    fixture.source->setEnabled(true);
    fixture.dragTo({40, 10});
    EXPECT_TRUE(fixture.drags.empty()) << "the press was cancelled";

    // Moving with the button up (a press elsewhere) starts nothing.
    fixture.mouse(QEvent::MouseMove, {60, 10}, Qt::NoButton);
    EXPECT_TRUE(fixture.drags.empty());
}

TEST(SidebarPasteboardDragSource, ImagesFanOutForSeveralFoldersAndTheDataIsTheFolderURL)
{
    const std::vector<int> expected{0, 3, 6, 9, 12, 12, 12};
    for (int index = 0; index < int(expected.size()); ++index)
        EXPECT_EQ(SidebarPasteboardDragSource::imageOffset(index),
                  QPoint(expected[size_t(index)], -expected[size_t(index)]));

    QPoint hotSpot;
    const QPixmap three = SidebarPasteboardDragSource::dragImage(3, &hotSpot);
    EXPECT_EQ(three.size(), QSize(26, 26));
    EXPECT_EQ(hotSpot, QPoint(10, 16)) << "the first image lies bottom left";
    EXPECT_EQ(SidebarPasteboardDragSource::dragImage(7, &hotSpot).size(), QSize(32, 32));

    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/media/card/DCIM"));
    const auto data = SidebarPasteboardDragSource::folderMimeData(folder);
    EXPECT_EQ(data->urls(), QList<QUrl>{folder});
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/uri-list")});
}
