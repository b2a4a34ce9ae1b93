#pragma once

#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCollectionCoordinator.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/grid/ThumbnailRequestIdentity.h"
#include "tests/app/grid/GridCellTestItems.h"
#include "tests/app/support/FolderRuntimeContext.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Stops a test whose grid did not lay its cells out.
#define ASSERT_GRID_IS_LIVE(fixture) ASSERT_TRUE((fixture).gridIsLive()) << "the grid laid out no cells"

namespace vantrel::test {

inline bool waitForGrid(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// A folder of small JPEG files opened through a real session, the grid's
// value over it (one ungrouped section, display numbers from 0) and a
// coordinator over a shared cache. makeGrid() adds the view in a window
// laid out with cells of `cellWidth` points.
struct CoordinatorFixture {
    explicit CoordinatorFixture(int count = 3)
    {
        for (int index = 0; index < count; ++index) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(QColor(0, 40 * index, 160));
            EXPECT_TRUE(image.save(folder.filePath(QStringLiteral("IMG_%1.jpg").arg(index, 4, 10, QLatin1Char('0')))));
        }
        runtime = folderRuntime(folder.path());
        runtime.session->loadCullables();
        BrowserSnapshot::Build build;
        build.version = 1;
        qint64 position = 0;
        for (const kestrum::SessionCullable& item : runtime.session->cullables()) {
            kestrum::StackDisplayItem display = displayItem(item);
            build.presentations.push_back(MediaGridItemPresentation::fromDisplayItem(
                display, position, position, false, false, std::nullopt, std::nullopt));
            build.displayItems.push_back(std::move(display));
            ++position;
        }
        EXPECT_EQ(int(build.presentations.size()), count);
        value.presentationSnapshot = std::make_shared<const BrowserSnapshot>(std::move(build));
        value.mediaSession = runtime.session;
        value.sourceEndpoint = runtime.endpoint;
    }

    MediaGridCollectionCoordinator& coordinator()
    {
        if (!coordinator_)
            coordinator_ = std::make_unique<MediaGridCollectionCoordinator>(value, cache, nullptr);
        return *coordinator_;
    }

    // The grid in a shown window, laid out at `width` with one column per
    // `cellWidth` points.
    MediaGridCollectionView& makeGrid(double cellWidth = 200, double width = 600)
    {
        value.configuration.minimumCellWidth = cellWidth;
        window.resize(int(width) + 40, 800);
        MediaGridCollectionView* view = coordinator().makeView(&window);
        view->setGeometry(0, 0, int(width), 800);
        view->gridLayout().setMinimumCellWidth(cellWidth, QRectF());
        window.show();
        view->invalidateLayout();
        view->layoutSubtreeIfNeeded();
        QApplication::processEvents();
        return *view;
    }

    // Whether the coordinator's core and the grid view this build rests on
    // are in: the coordinator takes the value's items in, and a made view
    // shows cells.
    bool gridIsLive()
    {
        const MediaGridCollectionView* view = coordinator().collectionView();
        return !coordinator().presentations().empty() && (!view || !view->indexPathsForVisibleItems().empty());
    }

    const MediaGridItemPresentation& presentation(int index) const
    {
        return value.presentationSnapshot->presentations().at(size_t(index));
    }
    BrowserItemID itemID(int index) const { return value.presentationSnapshot->browserItemIDs().at(size_t(index)); }

    // The grid cache key of a request identity for an item.
    QString key(int index, const QString& requestIdentity) const
    {
        const MediaGridItemPresentation& item = presentation(index);
        return makeThumbnailRequestIdentity(item.id, runtime.session.get(), requestIdentity, item.decodedOrientation);
    }

    QTemporaryDir folder;
    FolderRuntime runtime;
    MediaGridCollection value;
    std::shared_ptr<MediaGridThumbnailCache> cache = std::make_shared<MediaGridThumbnailCache>(1 << 26);
    QWidget window;

private:
    std::unique_ptr<MediaGridCollectionCoordinator> coordinator_;
};

} // namespace vantrel::test
