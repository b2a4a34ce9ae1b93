// Thumbnails waiting for a held decoder take no worker of the background
// pool: a rating write still finishes while hundreds of them wait.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/culling/CullingActionCoordinator.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/tabs/TabContext.h"
#include "tests/app/grid/GridCellTestItems.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vantrel {
namespace {

// Work held until released, counting who waits.
class HoldGate {
public:
    void pass(const std::stop_token& stop)
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.wait(lock, stop, [&] { return released_; });
        --waiting_;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    int waiting() const
    {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool released_ = false;
    int waiting_ = 0;
};

// A folder endpoint whose image reads wait until the decoder is released,
// and whose writes wait when they are held.
class HeldDecoderEndpoint : public kestrum::FilesystemEndpoint {
public:
    using FilesystemEndpoint::FilesystemEndpoint;

    std::optional<kestrum::ImageRendition> loadImages(const kestrum::ImageReadRequest& request,
                                                      std::stop_token stop) override
    {
        decoder.pass(stop);
        kestrum::checkCancellation(stop);
        return FilesystemEndpoint::loadImages(request, stop);
    }

    using FilesystemEndpoint::perform;
    kestrum::MediaEndpointOperationResult perform(const kestrum::MediaEndpointOperation& operation,
                                                  const std::optional<kestrum::MediaEndpointMutationID>& mutationID,
                                                  std::stop_token stop) override
    {
        if (holdsWrites)
            writes.pass(stop);
        return FilesystemEndpoint::perform(operation, mutationID, stop);
    }

    void release() { decoder.release(); }
    int waiting() const { return decoder.waiting(); }

    HoldGate decoder;
    HoldGate writes;
    std::atomic<bool> holdsWrites = false;
};

// The background pool cut to two threads, as on a small machine.
class TwoThreadPool {
public:
    TwoThreadPool() : previous_(backgroundCallPool().maxThreadCount()) { backgroundCallPool().setMaxThreadCount(2); }
    ~TwoThreadPool() { backgroundCallPool().setMaxThreadCount(previous_); }

private:
    int previous_;
};

class HeldDecoderGrid : public ::testing::Test {
protected:
    static constexpr int itemCount = 500;

    HeldDecoderGrid()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (int i = 0; i < itemCount; ++i)
            EXPECT_TRUE(image.save(folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')))));
        auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(folder.path()), std::nullopt, false,
                                                               std::nullopt, kestrum::ScopedURL::AccessMode::direct);
        endpoint = std::make_shared<HeldDecoderEndpoint>(kestrum::FilesystemEndpoint::Roots{root}, false);
        session = kestrum::MediaSession::create(endpoint, {}, std::nullopt, {},
                                                std::make_shared<kestrum::ImageRenditionService>());
        const MediaSourceSelection selection{QStringLiteral("filesystem:%1:recursive=false").arg(folder.path()),
                                             QStringLiteral("f"), folder.path(),
                                             MediaSourceSelection::Filesystem{root->url(), root, false}};
        tab->setSourceSelection(selection);
        tab->setSourceContext(MediaSourceRuntimeContext{selection, endpoint, session});
        tab->setMediaSession(session);
        items = session->loadCullables();
        tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
        preferences = std::make_shared<kestrum::Preferences>(settings.filePath(QStringLiteral("preferences.json")));
    }

    ~HeldDecoderGrid() override
    {
        endpoint->release();
        endpoint->writes.release();
        cells.clear();
    }

    // A rating command on one item; `finished` is set once its write ended.
    void rate(const kestrum::CullableRef& target, int rating, bool& finished)
    {
        CullingActionCoordinator::CommandContext context;
        context.tab = tab;
        context.snapshots = {*tab->sourceSnapshotForRef(target)};
        context.preferences = preferences;
        context.routeImmediateBinTransitions = [&finished](const std::vector<kestrum::SessionCullable>&,
                                                           const std::vector<kestrum::SessionCullable>&,
                                                           const std::shared_ptr<TabContext>&) { finished = true; };
        context.reportFailure = [this](const QString& message) { failures << message; };
        coordinator.performCullingCommand(cullingcommand::SetRating{rating}, context);
    }

    // Every item's cell asks for its thumbnail.
    void requestAllThumbnails()
    {
        for (const kestrum::SessionCullable& item : items) {
            auto cell = std::make_unique<MediaGridCellItem>(cache, nullptr);
            cell->setBounds(QRectF(0, 0, 120, 120));
            MediaGridCellItem::ThumbnailRequest request;
            request.session = session;
            request.requestIdentity = QStringLiteral("grid|128");
            request.maxDimension = 128;
            cell->configure(MediaGridItemPresentation::fromDisplayItem(test::displayItem(item), 0, 0, false, false,
                                                                       std::nullopt, std::nullopt),
                            {}, request);
            cells.push_back(std::move(cell));
        }
    }

    std::optional<std::int64_t> sessionRating(const kestrum::CullableRef& ref) const
    {
        const auto item = session->cullable(ref);
        if (!item || !item->details || !item->details->metadata)
            return std::nullopt;
        return item->details->metadata->payload.workflow.rating;
    }

    TwoThreadPool pool;
    test::TempFolder folder;
    test::TempFolder settings;
    std::shared_ptr<HeldDecoderEndpoint> endpoint;
    std::shared_ptr<kestrum::MediaSession> session;
    std::shared_ptr<TabContext> tab = TabContext::create();
    std::vector<kestrum::SessionCullable> items;
    std::shared_ptr<kestrum::Preferences> preferences;
    std::shared_ptr<MediaGridThumbnailCache> cache = std::make_shared<MediaGridThumbnailCache>(1 << 26);
    std::vector<std::unique_ptr<MediaGridCellItem>> cells;
    CullingActionCoordinator coordinator;
    QStringList failures;
};

TEST_F(HeldDecoderGrid, ARatingWriteFinishesWhileThumbnailsWaitForTheDecoder)
{
    ASSERT_EQ(items.size(), std::size_t(itemCount));
    requestAllThumbnails();
    ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint->waiting() >= 1; }, 10000)) << "the decoder is held";

    const kestrum::CullableRef target = items.front().cullable.ref;
    bool finished = false;
    rate(target, 4, finished);

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000)) << "the write queued behind the thumbnails";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sessionRating(target), 4);
    EXPECT_GE(endpoint->waiting(), 1) << "the decoder was held throughout";
    const auto shown = [&] {
        return std::count_if(cells.begin(), cells.end(), [](const auto& cell) {
            return cell->thumbnailState() == MediaGridCellItem::ThumbnailState::shown;
        });
    };
    EXPECT_EQ(shown(), 0);

    // Released, the thumbnails arrive.
    endpoint->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == itemCount; }, 30000)) << shown() << " shown";
}

// A write in progress holds no worker either: with two writes held, other
// background calls still run.
TEST_F(HeldDecoderGrid, HeldWritesLeaveThePoolFree)
{
    endpoint->holdsWrites = true;
    bool firstFinished = false;
    bool secondFinished = false;
    rate(items[0].cullable.ref, 2, firstFinished);
    rate(items[1].cullable.ref, 5, secondFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint->writes.waiting() == 2; }, 10000));
    // The commands' steps run on until they wait for their writes.
    QTest::qWait(300);

    QObject receiver;
    bool ran = false;
    for (int i = 0; i < 3; ++i)
        runInBackground(
            &receiver, {}, [](std::stop_token) { return 1; }, [&ran](int) { ran = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000)) << "a waiting write holds a worker";
    EXPECT_FALSE(firstFinished || secondFinished);

    endpoint->writes.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstFinished && secondFinished; }, 10000));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sessionRating(items[0].cullable.ref), 2);
    EXPECT_EQ(sessionRating(items[1].cullable.ref), 5);
}

} // namespace
} // namespace vantrel
