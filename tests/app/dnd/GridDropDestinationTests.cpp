#include "app/grid/GridDropDestination.h"
#include "tests/app/dnd/DropTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::dragPayload;

namespace {

using DestinationSourceKind = kestrum::MediaEndpointKind;

struct DestinationOps {
    Qt::DropAction plain;
    Qt::DropAction withAlt;
};

constexpr Qt::DropAction noDrop = Qt::IgnoreAction;
constexpr Qt::DropAction copyDrop = Qt::CopyAction;
constexpr Qt::DropAction moveDrop = Qt::MoveAction;

} // namespace

// Files under "Card" lie on a second volume; the device of anything under
// "Unreadable" cannot be read.
TEST(GridDropDestination, DecidesCopyMoveOrNothingWithAltTogglingBetweenThem)
{
    test::TempFolder root;
    const QString shoot = root.write("Shoot/A.JPG", "a");
    const QString shootRaw = root.write("Shoot/A.CR3", "r");
    const QString card = root.write("Card/B.JPG", "b");
    const QString unreadable = root.write("Unreadable/C.JPG", "c");
    QDir().mkpath(root.filePath("Export"));
    ASSERT_TRUE(QFile::link(root.filePath("Shoot"), root.filePath("ShootLink")));
    const GridDropDestination::DeviceLookup lookup = [&](const QString& path) -> std::optional<quint64> {
        if (path.contains("/Unreadable"))
            return std::nullopt;
        return path.contains("/Card") ? 2 : 1;
    };
    const auto folder = [&](const char* name) {
        return GridDropDestination::filesystem(QUrl::fromLocalFile(root.filePath(QString::fromUtf8(name))));
    };
    const auto movable = dragPayload("a", true);
    const auto fixed = dragPayload("b", false);
    const auto photos = dragPayload("p", true, DestinationSourceKind::applePhotos);
    const auto camera = dragPayload("c", true, DestinationSourceKind::camera);

    struct Case {
        const char* name;
        GridDropDestination destination;
        std::vector<GridDragPayload> payloads;
        QStringList files;
        DestinationOps expected;
    };
    const Case cases[] = {
        {"no payloads", folder("Export"), {}, {shoot}, {noDrop, noDrop}},
        {"onto the folder holding every file", folder("Shoot"), {movable}, {shoot, shootRaw}, {noDrop, noDrop}},
        {"onto that folder through a link", folder("ShootLink"), {movable}, {shoot}, {noDrop, noDrop}},
        {"one file elsewhere", folder("Shoot"), {movable}, {shoot, card}, {copyDrop, moveDrop}},
        {"Photos items always copy", folder("Export"), {photos}, {}, {copyDrop, copyDrop}},
        {"Photos among others", folder("Export"), {movable, photos}, {shoot}, {copyDrop, copyDrop}},
        {"no files", folder("Export"), {camera}, {}, {copyDrop, moveDrop}},
        {"no files, one not movable", folder("Export"), {camera, fixed}, {}, {copyDrop, copyDrop}},
        {"same volume", folder("Export"), {movable}, {shoot, shootRaw}, {moveDrop, copyDrop}},
        {"same volume, not movable", folder("Export"), {movable, fixed}, {shoot}, {copyDrop, copyDrop}},
        {"other volume", folder("Export"), {movable}, {card}, {copyDrop, moveDrop}},
        {"other volume, not movable", folder("Export"), {fixed}, {card}, {copyDrop, copyDrop}},
        {"some on another volume", folder("Export"), {movable}, {shoot, card}, {copyDrop, moveDrop}},
        {"unreadable volume counts as another", folder("Export"), {movable}, {unreadable}, {copyDrop, moveDrop}},
        {"Photos library", GridDropDestination::applePhotos(), {movable}, {shoot}, {copyDrop, moveDrop}},
        {"remote, not movable", GridDropDestination::remote(), {fixed}, {shoot}, {copyDrop, copyDrop}},
        {"remote without payloads", GridDropDestination::remote(), {}, {}, {noDrop, noDrop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QUrl> urls;
        for (const QString& file : c.files)
            urls << QUrl::fromLocalFile(file);
        const GridDropOperations operations = c.destination.dropOperations(c.payloads, urls, lookup);
        EXPECT_EQ(operations.plain, c.expected.plain);
        EXPECT_EQ(operations.withAlt, c.expected.withAlt);
        EXPECT_EQ(c.destination.dragOperation(c.payloads, urls, Qt::AltModifier | Qt::ShiftModifier, lookup),
                  c.expected.withAlt);
    }
}

TEST(GridDropDestination, ReadsTheRealDeviceOfAPath)
{
    test::TempFolder root;
    const QString file = root.write("A.JPG", "a");
    EXPECT_TRUE(GridDropDestination::deviceOfPath(file).has_value());
    EXPECT_EQ(GridDropDestination::deviceOfPath(file), GridDropDestination::deviceOfPath(root.path()));
    EXPECT_FALSE(GridDropDestination::deviceOfPath(root.filePath("missing")).has_value());
    // Files of one temporary folder share its volume: moved by default.
    QDir().mkpath(root.filePath("Export"));
    const auto destination = GridDropDestination::filesystem(QUrl::fromLocalFile(root.filePath("Export")));
    EXPECT_EQ(destination.dragOperation({dragPayload("a")}, {QUrl::fromLocalFile(file)}, Qt::NoModifier), moveDrop);
}
