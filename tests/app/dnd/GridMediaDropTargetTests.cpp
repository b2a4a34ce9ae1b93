#include "app/dnd/GridMediaDropTarget.h"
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

struct RecordedMediaDrop {
    std::vector<GridDragPayload> payloads;
    kestrum::WorkflowTransferOperation operation;
};

// A plain widget standing for a sidebar row of the folder "Export", with
// every file on one volume.
struct MediaRowFixture {
    test::TempFolder root;
    QWidget row;
    GridMediaDropTarget* target;
    std::vector<RecordedMediaDrop> drops;
    DragDriver drag{&row};

    MediaRowFixture()
        : target(new GridMediaDropTarget(&row,
                                         GridDropDestination::filesystem(QUrl::fromLocalFile(root.filePath("Export")))))
    {
        QDir().mkpath(root.filePath("Export"));
        row.resize(200, 24);
        target->setDeviceLookup([](const QString&) { return std::optional<quint64>(1); });
        target->setDropHandler(
            [this](const std::vector<GridDragPayload>& payloads, kestrum::WorkflowTransferOperation operation) {
                drops.push_back({payloads, operation});
            });
    }
};

} // namespace

TEST(GridMediaDropTarget, DropsGridItemsWithTheOperationAltChooses)
{
    MediaRowFixture fixture;
    const GridDragPayload first = dragPayload("one");
    const GridDragPayload second = dragPayload("two");
    const auto data = gridDragData(
        {{first, fixture.root.write("Shoot/1.JPG", "1")}, {second, fixture.root.write("Shoot/2.JPG", "2")}});
    QSignalSpy targeted(fixture.target, &GridMediaDropTarget::targetedChanged);

    EXPECT_EQ(fixture.drag.enter(data.get()), Qt::MoveAction);
    EXPECT_EQ(fixture.drag.move(data.get(), Qt::AltModifier), Qt::CopyAction);
    EXPECT_EQ(fixture.drag.move(data.get()), Qt::MoveAction);
    EXPECT_EQ(targeted.count(), 1) << "one report per visit";
    EXPECT_EQ(fixture.target->fileURLs().size(), 2);

    // Alt is read as the drop is delivered.
    EXPECT_EQ(fixture.drag.drop(data.get(), Qt::AltModifier), Qt::CopyAction);
    ASSERT_EQ(fixture.drops.size(), 1u);
    EXPECT_EQ(fixture.drops[0].payloads, (std::vector<GridDragPayload>{first, second}));
    EXPECT_EQ(fixture.drops[0].operation, kestrum::WorkflowTransferOperation::copy);
    ASSERT_EQ(targeted.count(), 2);
    EXPECT_EQ(targeted.at(1).at(0).toBool(), false);
    EXPECT_TRUE(fixture.target->payloads().empty());

    // A new drag is decided anew.
    EXPECT_EQ(fixture.drag.drop(data.get()), Qt::MoveAction);
    ASSERT_EQ(fixture.drops.size(), 2u);
    EXPECT_EQ(fixture.drops[1].operation, kestrum::WorkflowTransferOperation::move);
}

TEST(GridMediaDropTarget, IgnoresDragsWithoutGridItemsAndRefusesWhatNobodyPerforms)
{
    MediaRowFixture fixture;
    QSignalSpy targeted(fixture.target, &GridMediaDropTarget::targetedChanged);
    const QString file = fixture.root.write("Shoot/1.JPG", "1");

    // Plain files from a file manager.
    const auto files = fileDragData({file});
    EXPECT_EQ(fixture.drag.enter(files.get()), Qt::IgnoreAction);
    EXPECT_EQ(fixture.drag.drop(files.get()), Qt::IgnoreAction);
    // Grid items already in the folder: no operation, no highlight.
    const auto inFolder = gridDragData({{dragPayload("x"), fixture.root.write("Export/X.JPG", "x")}});
    EXPECT_EQ(fixture.drag.enter(inFolder.get()), Qt::IgnoreAction);
    EXPECT_EQ(fixture.drag.drop(inFolder.get()), Qt::IgnoreAction);
    // A payload that does not decode.
    auto broken = fileDragData({file});
    broken->setData(GridDragPayload::mimeType, "{");
    EXPECT_EQ(fixture.drag.enter(broken.get()), Qt::IgnoreAction);
    EXPECT_EQ(targeted.count(), 0);
    EXPECT_TRUE(fixture.drops.empty());

    // Without a handler a drop is never reported as done.
    fixture.target->setDropHandler({});
    const auto items = gridDragData({{dragPayload("y"), file}});
    EXPECT_EQ(fixture.drag.enter(items.get()), Qt::MoveAction);
    EXPECT_EQ(fixture.drag.drop(items.get()), Qt::IgnoreAction);
    EXPECT_FALSE(fixture.target->isTargeted());
}

TEST(GridMediaDropTarget, DisablingAndLeavingClearTheHighlightOnce)
{
    MediaRowFixture fixture;
    QSignalSpy targeted(fixture.target, &GridMediaDropTarget::targetedChanged);
    const auto data = gridDragData({{dragPayload("c", true, kestrum::MediaEndpointKind::camera), QString()}});

    EXPECT_EQ(fixture.drag.enter(data.get()), Qt::CopyAction);
    fixture.drag.leave();
    fixture.drag.leave();
    EXPECT_EQ(fixture.drag.enter(data.get(), Qt::AltModifier), Qt::MoveAction);
    ASSERT_EQ(targeted.count(), 3);

    fixture.target->setEnabled(false);
    EXPECT_EQ(fixture.drag.move(data.get()), Qt::IgnoreAction);
    ASSERT_EQ(targeted.count(), 4);
    EXPECT_FALSE(targeted.at(3).at(0).toBool());
    EXPECT_EQ(fixture.drag.drop(data.get()), Qt::IgnoreAction);
    EXPECT_TRUE(fixture.drops.empty());

    // Hiding the row (it leaves the window) ends a visit too.
    fixture.target->setEnabled(true);
    fixture.row.show();
    EXPECT_EQ(fixture.drag.enter(data.get()), Qt::CopyAction);
    fixture.row.hide();
    EXPECT_FALSE(fixture.target->isTargeted());
    EXPECT_EQ(targeted.count(), 6);
}
