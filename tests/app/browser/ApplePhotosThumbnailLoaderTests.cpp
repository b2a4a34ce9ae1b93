#include "app/browser/ApplePhotosThumbnailLoader.h"

#include "platform/FakePhotosLibrary.h"
#include "tests/app/support/TabFolderSession.h"

#include <QLoggingCategory>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using vantrel::ApplePhotosThumbnailLoader;
using vantrel::FakePhotosCachingImageManager;
using vantrel::FakePhotosLibrary;
using vantrel::PhotosAsset;
using vantrel::PhotosImageResult;
using vantrel::PhotosImageResultInfo;
using vantrel::test::waitFor;

namespace {

using ThumbnailUpdate = ApplePhotosThumbnailLoader::Update;
using ThumbnailCachingCallKind = FakePhotosCachingImageManager::CachingCallKind;

QImage thumbnailImage(int edge)
{
    QImage image(edge, edge, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

PhotosImageResult thumbnailResult(int edge, bool degraded)
{
    PhotosImageResultInfo info;
    info.isDegraded = degraded;
    return {thumbnailImage(edge), info};
}

// "image:<width>:final", "image:<width>:degraded" or "failure".
QString describeThumbnailUpdate(const ThumbnailUpdate& update)
{
    if (update.kind == ThumbnailUpdate::Kind::failure)
        return QStringLiteral("failure");
    return QStringLiteral("image:%1:%2")
        .arg(update.image.width())
        .arg(update.isFinal ? QStringLiteral("final") : QStringLiteral("degraded"));
}

struct ThumbnailLoaderHarness {
    explicit ThumbnailLoaderHarness(int preheatBound = 16)
    {
        library = std::make_shared<FakePhotosLibrary>();
        for (const char* name : {"A", "B", "C", "D", "E"})
            library->addAsset(asset(QString::fromLatin1(name)));
        loader = std::make_unique<ApplePhotosThumbnailLoader>(library, 600, preheatBound);
        manager = library->lastImageManager();
    }

    static PhotosAsset asset(const QString& identifier)
    {
        PhotosAsset asset;
        asset.localIdentifier = identifier;
        asset.resources = {vantrel::PhotosAssetResourceType::photo};
        return asset;
    }

    ApplePhotosThumbnailLoader::RequestToken request(const QString& identifier)
    {
        return loader->requestThumbnail(identifier, [this, identifier](const ThumbnailUpdate& update) {
            updates.append(identifier + QStringLiteral(" ") + describeThumbnailUpdate(update));
        });
    }

    // Preheats and waits until the lookup's completion has run.
    void preheatAndWait(const QStringList& identifiers)
    {
        const int before = library->completedLookupCount();
        loader->preheat(identifiers);
        ASSERT_TRUE(waitFor([&] { return library->completedLookupCount() > before; }));
        settle();
    }

    // Lets queued deliveries from the background reach the loader.
    static void settle() { QTest::qWait(30); }

    bool waitForImageRequests(std::size_t count) const
    {
        return waitFor([&] { return manager->requests().size() >= count; });
    }

    std::vector<FakePhotosCachingImageManager::CachingCall> callsOf(ThumbnailCachingCallKind kind) const
    {
        std::vector<FakePhotosCachingImageManager::CachingCall> calls;
        for (const auto& call : manager->cachingCalls()) {
            if (call.kind == kind)
                calls.push_back(call);
        }
        return calls;
    }

    std::shared_ptr<FakePhotosLibrary> library;
    std::unique_ptr<ApplePhotosThumbnailLoader> loader;
    FakePhotosCachingImageManager* manager = nullptr;
    QStringList updates;
};

// Collects the loader's debug lines while alive.
class ThumbnailLogCapture {
public:
    ThumbnailLogCapture()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("com.brenvik.Vantrel.ApplePhotosThumbnails.debug=true"));
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("com.brenvik.Vantrel.ApplePhotosThumbnails"))
                lines().append(text);
        });
    }
    ~ThumbnailLogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

} // namespace

TEST(ApplePhotosThumbnailLoader, PreheatedRequestStartsAtOnceAndEndsWithItsFinalImage)
{
    ThumbnailLogCapture log;
    ThumbnailLoaderHarness harness;
    harness.preheatAndWait({"A"});
    ASSERT_EQ(harness.callsOf(ThumbnailCachingCallKind::start).size(), 1u);
    const auto caching = harness.callsOf(ThumbnailCachingCallKind::start).front();
    EXPECT_EQ(caching.assetIdentifiers, QStringList({"A"}));
    EXPECT_EQ(caching.targetSize, QSize(600, 600));
    EXPECT_EQ(caching.options.deliveryMode, vantrel::PhotosImageDeliveryMode::highQualityFormat);
    EXPECT_EQ(caching.options.resizeMode, vantrel::PhotosImageResizeMode::fast);
    EXPECT_FALSE(caching.options.isNetworkAccessAllowed);

    harness.request("A");
    // No second lookup: the preheated asset serves the request directly.
    EXPECT_EQ(harness.library->lookups().size(), 1u);
    ASSERT_EQ(harness.manager->requests().size(), 1u);
    const auto started = harness.manager->requests().front();
    EXPECT_EQ(started.assetIdentifier, "A");
    EXPECT_EQ(started.targetSize, QSize(600, 600));
    EXPECT_TRUE(started.options.isNetworkAccessAllowed);
    EXPECT_EQ(started.options.deliveryMode, caching.options.deliveryMode);

    harness.manager->deliver(started.id, thumbnailResult(40, true));
    harness.manager->deliver(started.id, thumbnailResult(600, false));
    harness.manager->deliver(started.id, thumbnailResult(601, false));
    EXPECT_EQ(harness.updates, QStringList({"A image:40:degraded", "A image:600:final"}));

    const QStringList& lines = ThumbnailLogCapture::lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Started local thumbnail preheating: added=1 total=1 target=600 network=false");
    EXPECT_TRUE(lines[2].startsWith("Thumbnail callback: asset=A target=600 degraded=false pixels=600x600 elapsed="))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith("s usedPreheatedAsset=true")) << lines[2].toStdString();
}

TEST(ApplePhotosThumbnailLoader, ResultsBecomeUpdatesByTheirInfo)
{
    PhotosImageResultInfo cancelled;
    cancelled.isCancelled = true;
    PhotosImageResultInfo failed;
    failed.error = QStringLiteral("network down");
    PhotosImageResultInfo degraded;
    degraded.isDegraded = true;
    struct Case {
        const char* name;
        std::vector<PhotosImageResult> results;
        QStringList expected;
    };
    const Case cases[] = {
        {"no info counts as final", {{thumbnailImage(8), std::nullopt}}, {"A image:8:final"}},
        {"cancelled result is ignored and the request stays open",
         {{QImage(), cancelled}, thumbnailResult(9, false)},
         {"A image:9:final"}},
        {"an error fails even with an image", {{thumbnailImage(8), failed}}, {"A failure"}},
        {"degraded without image is ignored", {{QImage(), degraded}, thumbnailResult(7, false)}, {"A image:7:final"}},
        {"final without image fails", {{QImage(), PhotosImageResultInfo{}}}, {"A failure"}},
        {"nothing after a failure", {{QImage(), std::nullopt}, thumbnailResult(7, false)}, {"A failure"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailLoaderHarness harness;
        harness.request("A");
        ASSERT_TRUE(harness.waitForImageRequests(1));
        const auto id = harness.manager->requests().front().id;
        for (const PhotosImageResult& result : c.results)
            harness.manager->deliver(id, result);
        EXPECT_EQ(harness.updates, c.expected);
    }
}

TEST(ApplePhotosThumbnailLoader, RequestLooksUpItsOwnAssetOrFails)
{
    ThumbnailLoaderHarness harness;
    harness.request("B");
    harness.request("missing");
    ASSERT_TRUE(harness.waitForImageRequests(1));
    ASSERT_TRUE(waitFor([&] { return harness.updates.contains("missing failure"); }));
    const auto requests = harness.manager->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().assetIdentifier, "B");
    harness.manager->deliver(requests.front().id, thumbnailResult(12, false));
    EXPECT_EQ(harness.updates, QStringList({"missing failure", "B image:12:final"}));
}

TEST(ApplePhotosThumbnailLoader, RequestsWaitForTheRunningPreheatLookup)
{
    ThumbnailLoaderHarness harness;
    harness.library->holdLookups();
    harness.loader->preheat({"A", "missing"});
    harness.request("A");
    const auto cancelled = harness.request("A");
    harness.request("missing");
    harness.loader->cancelRequest(cancelled);
    harness.library->releaseLookups();
    ASSERT_TRUE(waitFor([&] { return harness.updates.contains("missing failure"); }));
    harness.settle();

    // One lookup served the preheat and the parked requests.
    EXPECT_EQ(harness.library->lookups().size(), 1u);
    ASSERT_EQ(harness.manager->requests().size(), 1u);
    harness.manager->deliver(harness.manager->requests().front().id, thumbnailResult(5, false));
    EXPECT_EQ(harness.updates, QStringList({"missing failure", "A image:5:final"}));
}

TEST(ApplePhotosThumbnailLoader, CancelledRequestGetsNoUpdate)
{
    {
        SCOPED_TRACE("cancelled while its own lookup runs");
        ThumbnailLoaderHarness harness;
        harness.library->holdLookups();
        const auto token = harness.request("B");
        ASSERT_TRUE(waitFor([&] { return harness.library->lookups().size() == 1; }));
        harness.loader->cancelRequest(token);
        harness.library->releaseLookups();
        ASSERT_TRUE(waitFor([&] { return harness.library->completedLookupCount() == 1; }));
        harness.settle();
        EXPECT_TRUE(harness.manager->requests().empty());
        EXPECT_TRUE(harness.updates.isEmpty());
    }
    {
        SCOPED_TRACE("cancelled after a degraded image");
        ThumbnailLoaderHarness harness;
        harness.preheatAndWait({"A"});
        const auto token = harness.request("A");
        const auto id = harness.manager->requests().front().id;
        harness.manager->deliver(id, thumbnailResult(30, true));
        harness.loader->cancelRequest(token);
        harness.manager->deliver(id, thumbnailResult(600, false));
        EXPECT_EQ(harness.manager->cancelledRequestIDs(), std::vector<vantrel::PhotosImageRequestID>{id});
        EXPECT_EQ(harness.updates, QStringList({"A image:30:degraded"}));
        // A finished or unknown token is ignored.
        harness.loader->cancelRequest(token);
        harness.loader->cancelRequest({QUuid::createUuid()});
        EXPECT_EQ(harness.manager->cancelledRequestIDs().size(), 1u);
    }
}

TEST(ApplePhotosThumbnailLoader, ResultsReachTheCallerOnTheGuiThread)
{
    {
        SCOPED_TRACE("final image inside the request call");
        ThumbnailLoaderHarness harness;
        harness.preheatAndWait({"A"});
        harness.manager->deliverDuringRequest({thumbnailResult(20, false)});
        const auto token = harness.request("A");
        EXPECT_EQ(harness.updates, QStringList({"A image:20:final"}));
        // The request finished before its id came back: nothing to cancel.
        harness.loader->cancelRequest(token);
        EXPECT_TRUE(harness.manager->cancelledRequestIDs().empty());
    }
    {
        SCOPED_TRACE("image from a library thread");
        ThumbnailLoaderHarness harness;
        harness.preheatAndWait({"A"});
        QThread* deliveredOn = nullptr;
        harness.loader->requestThumbnail(
            "A", [&deliveredOn](const ThumbnailUpdate&) { deliveredOn = QThread::currentThread(); });
        const auto id = harness.manager->requests().front().id;
        std::thread([&] { harness.manager->deliver(id, thumbnailResult(20, false)); }).join();
        EXPECT_EQ(deliveredOn, nullptr);
        ASSERT_TRUE(waitFor([&] { return deliveredOn != nullptr; }));
        EXPECT_EQ(deliveredOn, QThread::currentThread());
    }
    {
        SCOPED_TRACE("result after the loader is gone");
        ThumbnailLoaderHarness harness;
        harness.preheatAndWait({"A"});
        harness.request("A");
        const auto id = harness.manager->requests().front().id;
        // Queued towards the GUI thread, where the loader is gone by then.
        std::thread([&] { harness.manager->deliver(id, thumbnailResult(20, false)); }).join();
        harness.loader.reset();
        harness.settle();
        EXPECT_TRUE(harness.updates.isEmpty());
    }
}

TEST(ApplePhotosThumbnailLoader, PreheatingLooksEachIdentifierUpOnceAndStaysBounded)
{
    ThumbnailLoaderHarness harness(3);
    harness.preheatAndWait({"A", "A", "B"});
    EXPECT_EQ(harness.library->lookups().back(), QStringList({"A", "B"}));
    harness.loader->preheat({"A", "B"});
    EXPECT_EQ(harness.library->lookups().size(), 1u);

    harness.preheatAndWait({"C"});
    EXPECT_EQ(harness.loader->preheatedIdentifiers(), QStringList({"A", "B", "C"}));
    harness.preheatAndWait({"D"});
    EXPECT_EQ(harness.loader->preheatedIdentifiers(), QStringList({"B", "C", "D"}));
    ASSERT_EQ(harness.callsOf(ThumbnailCachingCallKind::stop).size(), 1u);
    EXPECT_EQ(harness.callsOf(ThumbnailCachingCallKind::stop).back().assetIdentifiers, QStringList({"A"}));

    // A batch larger than the bound evicts everything and is cached whole.
    harness.library->addAsset(ThumbnailLoaderHarness::asset("F"));
    harness.library->addAsset(ThumbnailLoaderHarness::asset("G"));
    harness.preheatAndWait({"E", "F", "G", "A"});
    EXPECT_EQ(harness.loader->preheatedIdentifiers(), QStringList({"E", "F", "G", "A"}));
    EXPECT_EQ(harness.callsOf(ThumbnailCachingCallKind::stop).back().assetIdentifiers, QStringList({"B", "C", "D"}));
}

TEST(ApplePhotosThumbnailLoader, StoppingOrResettingDuringALookupCachesNothingButServesParkedRequests)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "stop preheating");
        ThumbnailLoaderHarness harness;
        harness.library->holdLookups();
        harness.loader->preheat({"A", "B"});
        harness.request("A");
        if (reset)
            harness.loader->resetPreheating();
        else
            harness.loader->stopPreheating({"A", "B"});
        harness.library->releaseLookups();
        ASSERT_TRUE(harness.waitForImageRequests(1));
        harness.settle();
        EXPECT_TRUE(harness.callsOf(ThumbnailCachingCallKind::start).empty());
        EXPECT_TRUE(harness.loader->preheatedIdentifiers().isEmpty());
        // Nothing was preheated: the reset stopped no caching.
        EXPECT_TRUE(harness.callsOf(ThumbnailCachingCallKind::stopAll).empty());
        EXPECT_EQ(harness.manager->requests().front().assetIdentifier, "A");
    }
    ThumbnailLoaderHarness harness;
    harness.preheatAndWait({"A", "B"});
    harness.loader->resetPreheating();
    EXPECT_EQ(harness.callsOf(ThumbnailCachingCallKind::stopAll).size(), 1u);
    EXPECT_TRUE(harness.loader->preheatedIdentifiers().isEmpty());
}
