#include "app/browser/SourceOpenDropContainer.h"
#include "tests/app/dnd/DropTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::DragDriver;
using vantrel::test::dragPayload;
using vantrel::test::fileDragData;
using vantrel::test::gridDragData;

namespace {

struct SourceOpenAreaFixture {
    test::TempFolder root;
    QWidget area;
    QWidget* content = new QWidget(&area);
    SourceOpenDropContainer* container = new SourceOpenDropContainer(&area);
    std::vector<std::vector<SourceOpenDropItem>> drops;
    std::vector<bool> events; // targeting reports, then `true` for a drop

    SourceOpenAreaFixture()
    {
        area.resize(300, 200);
        content->resize(300, 200);
        QObject::connect(container, &SourceOpenDropContainer::targetedChanged,
                         [this](bool targeted) { events.push_back(targeted); });
        container->setDropHandler(
            [this](const std::vector<SourceOpenDropItem>& items, Qt::KeyboardModifiers) { drops.push_back(items); });
    }
};

QUrl openedFolderURL(const QString& path)
{
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

} // namespace

TEST(SourceOpenDropContainer, OpensDroppedFoldersAndReportsTheEndOfTargetingFirst)
{
    SourceOpenAreaFixture fixture;
    QDir().mkpath(fixture.root.filePath("Day1"));
    const QString file = fixture.root.write("Day2/a.jpg", "a");
    const DragDriver drag{&fixture.area};

    const auto folder = fileDragData({fixture.root.filePath("Day1")});
    EXPECT_EQ(drag.enter(folder.get()), Qt::CopyAction);
    EXPECT_EQ(drag.move(folder.get()), Qt::CopyAction);
    EXPECT_EQ(drag.drop(folder.get()), Qt::CopyAction);
    EXPECT_EQ(fixture.events, (std::vector<bool>{true, false}));
    ASSERT_EQ(fixture.drops.size(), 1u);
    EXPECT_EQ(fixture.drops[0], (std::vector<SourceOpenDropItem>{{openedFolderURL(fixture.root.filePath("Day1"))}}));

    // A file stands for its folder; a path that does not exist for nothing.
    const auto files = fileDragData({file, fixture.root.filePath("gone")});
    EXPECT_EQ(drag.drop(files.get()), Qt::CopyAction);
    ASSERT_EQ(fixture.drops.size(), 2u);
    EXPECT_EQ(fixture.drops[1], (std::vector<SourceOpenDropItem>{{openedFolderURL(fixture.root.filePath("Day2"))}}));
    const auto gone = fileDragData({fixture.root.filePath("gone")});
    EXPECT_EQ(drag.enter(gone.get()), Qt::IgnoreAction);
    EXPECT_EQ(drag.drop(gone.get()), Qt::IgnoreAction);

    // Without a handler nothing is reported as dropped.
    fixture.container->setDropHandler({});
    EXPECT_EQ(drag.drop(folder.get()), Qt::IgnoreAction);
    EXPECT_EQ(fixture.drops.size(), 2u);
}

TEST(SourceOpenDropContainer, AcceptsNothingWhileAGridDragRuns)
{
    SourceOpenAreaFixture fixture;
    QDir().mkpath(fixture.root.filePath("Day1"));
    const auto folder = fileDragData({fixture.root.filePath("Day1")});
    // Drags over the area's content reach the container too.
    const DragDriver drag{fixture.content};

    // Grid items carry their files, but never open a source.
    const auto items = gridDragData({{dragPayload("a"), fixture.root.write("Day1/a.jpg", "a")}});
    EXPECT_EQ(drag.enter(items.get()), Qt::IgnoreAction);

    EXPECT_EQ(drag.enter(folder.get()), Qt::CopyAction);
    fixture.container->gridDragSessionDidBegin();
    EXPECT_FALSE(fixture.container->isTargeted()) << "the targeting is cleared";
    EXPECT_FALSE(fixture.container->isAccepting());
    EXPECT_EQ(drag.enter(folder.get()), Qt::IgnoreAction);
    EXPECT_EQ(drag.move(folder.get()), Qt::IgnoreAction);
    EXPECT_EQ(drag.drop(folder.get()), Qt::IgnoreAction);
    EXPECT_TRUE(fixture.drops.empty());

    fixture.container->gridDragSessionDidEnd();
    EXPECT_EQ(drag.enter(folder.get()), Qt::CopyAction);
    EXPECT_EQ(drag.drop(folder.get()), Qt::CopyAction);
    EXPECT_EQ(fixture.drops.size(), 1u);
    EXPECT_EQ(fixture.events, (std::vector<bool>{true, false, true, false}));
}
