#include "app/state/CameraEndpointFactory.h"
#include "app/state/CameraPendingEndpoint.h"
#include "app/state/CameraPendingEndpointFactory.h"
#include "app/state/ConnectedCameraService.h"
#include "platform/FakeCameraDiscovery.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

using vantrel::CameraDevice;
using vantrel::ConnectedCameraService;
using vantrel::FakeCameraDiscovery;

namespace {

// Makes pending endpoints and records what the service tells them.
class RecordingCameraEndpointFactory final : public vantrel::CameraEndpointFactory {
public:
    explicit RecordingCameraEndpointFactory(QStringList* events) : events_(events) {}

    std::shared_ptr<kestrum::ImageCaptureCameraEndpoint> makeEndpoint(const CameraDevice& device,
                                                                      const QString& identifier) override
    {
        events_->append("make " + identifier + " " + device.portPath);
        return std::make_shared<vantrel::CameraPendingEndpoint>(identifier);
    }
    void reconnect(kestrum::ImageCaptureCameraEndpoint& endpoint, const CameraDevice& device) override
    {
        events_->append("reconnect " + endpoint.id().rawValue + " " + device.portPath);
    }
    void markDisconnected(kestrum::ImageCaptureCameraEndpoint& endpoint) override
    {
        events_->append("disconnect " + endpoint.id().rawValue);
    }

private:
    QStringList* events_;
};

CameraDevice cameraDevice(const QString& name, const QString& uuid, const QString& port = "usb:001,004")
{
    CameraDevice device;
    device.name = name;
    device.uuidText = uuid;
    device.portPath = port;
    device.transportType = "usb";
    return device;
}

struct CameraServiceHarness {
    CameraServiceHarness()
    {
        auto fake = std::make_unique<FakeCameraDiscovery>();
        discovery = fake.get();
        service = std::make_unique<ConnectedCameraService>(std::move(fake),
                                                           std::make_unique<RecordingCameraEndpointFactory>(&events));
    }

    QStringList names() const
    {
        QStringList names;
        for (const auto& camera : service->cameras())
            names << camera.name;
        return names;
    }

    QStringList events;
    FakeCameraDiscovery* discovery = nullptr;
    std::unique_ptr<ConnectedCameraService> service;
};

} // namespace

TEST(CameraService, StartsAuthorizedEmptyAndIdle)
{
    CameraServiceHarness h;
    EXPECT_TRUE(h.service->cameras().empty());
    EXPECT_TRUE(h.service->endpointsByIdentifier().isEmpty());
    EXPECT_EQ(h.service->authorizationStatus(), vantrel::ConnectedCameraAuthorizationStatus::authorized);
    EXPECT_FALSE(h.discovery->isBrowsing());
}

TEST(CameraService, StartsDiscoveryOnceAndLogsItOnce)
{
    CameraServiceHarness h;
    QStringList lines;
    static QStringList* capturedCameraServiceLines = nullptr;
    capturedCameraServiceLines = &lines;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (context.category && QByteArray(context.category) == "com.brenvik.Vantrel.ConnectedCameraService")
            capturedCameraServiceLines->append(text);
    });
    QSignalSpy statusSpy(h.service.get(), &ConnectedCameraService::authorizationStatusChanged);
    h.service->startDiscovery();
    h.service->startDiscovery();
    qInstallMessageHandler(previous);
    EXPECT_EQ(h.discovery->startCount(), 1);
    EXPECT_EQ(lines.count("Starting connected camera discovery"), 1);
    // Already authorized: the status never changes.
    EXPECT_EQ(statusSpy.count(), 0);
}

TEST(CameraService, PublishesCamerasSortedByNameWithTheirDefaults)
{
    CameraServiceHarness h;
    QSignalSpy camerasSpy(h.service.get(), &ConnectedCameraService::camerasChanged);
    h.discovery->add(cameraDevice("EOS R5", "R5-SERIAL", "usb:001,004"));
    h.discovery->add(cameraDevice("a7 IV", "A7-SERIAL", "usb:001,005"));
    auto blank = cameraDevice(" \n\t ", "BLANK", "usb:001,006");
    blank.systemImage = "iphone";
    h.discovery->add(blank);
    auto padded = cameraDevice("  Z 9\n", "Z9", "usb:001,007");
    h.discovery->add(padded);

    EXPECT_EQ(camerasSpy.count(), 4);
    // The file browser's order ignores case.
    EXPECT_EQ(h.names(), (QStringList{"a7 IV", "Connected Camera", "EOS R5", "Z 9"}));
    const auto& cameras = h.service->cameras();
    EXPECT_EQ(cameras[0].id, "A7-SERIAL");
    EXPECT_EQ(cameras[0].systemImage, "camera");
    EXPECT_EQ(cameras[1].systemImage, "iphone");
    ASSERT_TRUE(cameras[2].endpoint);
    EXPECT_EQ(cameras[2].endpoint->id().rawValue, "camera:R5-SERIAL");
    EXPECT_EQ(cameras[2].endpoint, h.service->endpointsByIdentifier().value("R5-SERIAL"));
    EXPECT_EQ(h.service->endpointsByIdentifier().size(), 4);
}

TEST(CameraService, EqualNamesKeepTheOrderTheyCameIn)
{
    CameraServiceHarness h;
    h.discovery->add(cameraDevice("EOS R5", "second-body", "usb:001,004"));
    h.discovery->add(cameraDevice("EOS R5", "first-body", "usb:001,005"));
    h.discovery->add(cameraDevice("A1", "a1", "usb:001,006"));
    QStringList ids;
    for (const auto& camera : h.service->cameras())
        ids << camera.id;
    EXPECT_EQ(ids, (QStringList{"a1", "second-body", "first-body"}));
}

TEST(CameraService, IdentifiesDevicesWithoutUUIDByTheirUSBNumbers)
{
    struct Case {
        QString uuid;
        qint32 vendor, product, location;
        QString expected;
    };
    const Case cases[] = {
        {"  1234-ABCD \n", 1, 2, 3, "1234-ABCD"},
        {"", 1193, 13044, 0x01200000, "usb-1193-13044-18874368"},
        {" \n", 1356, 3704, static_cast<qint32>(0xC8100000u), "usb-1356-3704--938475520"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        CameraDevice device = cameraDevice("Camera", c.uuid);
        device.usbVendorID = c.vendor;
        device.usbProductID = c.product;
        device.usbLocationID = c.location;
        EXPECT_EQ(ConnectedCameraService::deviceIdentifier(device), c.expected);
    }
}

TEST(CameraService, AnUnpluggedCameraComesBackWithTheSameEndpoint)
{
    CameraServiceHarness h;
    QSignalSpy endpointsSpy(h.service.get(), &ConnectedCameraService::endpointsByIdentifierChanged);
    h.discovery->add(cameraDevice("EOS R5", "R5", "usb:001,004"));
    h.discovery->add(cameraDevice("a7 IV", "A7", "usb:001,005"));
    const auto endpoint = h.service->cameras()[1].endpoint;
    // A tab that has the camera open holds its endpoint.
    vantrel::MediaSourceSelection::Camera openSource{h.service->cameras()[1]};

    h.discovery->remove(cameraDevice("EOS R5", "R5", "usb:001,004"));
    EXPECT_EQ(h.names(), QStringList{"a7 IV"});
    EXPECT_EQ(h.service->endpointsByIdentifier().value("R5"), endpoint);

    h.discovery->add(cameraDevice("EOS R5", "R5", "usb:001,009"));
    EXPECT_EQ(h.names(), (QStringList{"a7 IV", "EOS R5"}));
    EXPECT_EQ(h.service->cameras()[1].endpoint, endpoint);
    EXPECT_EQ(openSource.camera.endpoint, endpoint);
    EXPECT_EQ(h.service->endpointsByIdentifier().size(), 2);
    EXPECT_EQ(endpointsSpy.count(), 2);
    EXPECT_EQ(h.events, (QStringList{"make R5 usb:001,004", "make A7 usb:001,005", "disconnect camera:R5",
                                     "reconnect camera:R5 usb:001,009"}));
}

TEST(CameraService, RenamesOnlyKnownCamerasAndIgnoresOtherDevices)
{
    CameraServiceHarness h;
    h.discovery->add(cameraDevice("EOS R5", "R5", "usb:001,004"));
    h.discovery->add(cameraDevice("a7 IV", "A7", "usb:001,005"));
    QSignalSpy camerasSpy(h.service.get(), &ConnectedCameraService::camerasChanged);

    h.discovery->rename(cameraDevice("Studio body", "R5", "usb:001,004"));
    EXPECT_EQ(h.names(), (QStringList{"a7 IV", "Studio body"}));
    h.discovery->rename(cameraDevice("0 first", "A7", "usb:001,005"));
    EXPECT_EQ(h.names(), (QStringList{"0 first", "Studio body"}));
    EXPECT_EQ(camerasSpy.count(), 2);

    // A name change of a device never added changes nothing.
    h.discovery->rename(cameraDevice("Ghost", "GHOST", "usb:001,010"));
    // Storage that is not a camera is ignored by every report.
    auto card = cameraDevice("Mass Storage Camera", "CARD", "disk:/media/card");
    card.isCamera = false;
    h.discovery->add(card);
    h.discovery->rename(card);
    auto cardWithACamerasIdentity = cameraDevice("Mass Storage Camera", "R5", "disk:/media/card");
    cardWithACamerasIdentity.isCamera = false;
    h.discovery->remove(cardWithACamerasIdentity);
    auto notACamera = cameraDevice("EOS R5", "R5");
    notACamera.isCamera = false;
    h.discovery->remove(notACamera);
    // Removing a camera that is not listed changes nothing either.
    h.discovery->remove(cameraDevice("Ghost", "GHOST"));

    EXPECT_EQ(camerasSpy.count(), 2);
    EXPECT_EQ(h.names(), (QStringList{"0 first", "Studio body"}));
    EXPECT_EQ(h.service->endpointsByIdentifier().size(), 2);
    EXPECT_FALSE(h.events.contains("disconnect camera:R5"));
}

TEST(CameraService, DefaultEndpointsFollowTheDeviceButCannotReadItYet)
{
    auto fake = std::make_unique<FakeCameraDiscovery>();
    FakeCameraDiscovery* discovery = fake.get();
    ConnectedCameraService service(std::move(fake), std::make_unique<vantrel::CameraPendingEndpointFactory>());
    discovery->add(cameraDevice("EOS R5", "R5"));
    auto* endpoint = dynamic_cast<vantrel::CameraPendingEndpoint*>(service.cameras().at(0).endpoint.get());
    ASSERT_NE(endpoint, nullptr);
    EXPECT_TRUE(endpoint->isConnected());
    discovery->remove(cameraDevice("EOS R5", "R5"));
    EXPECT_FALSE(endpoint->isConnected());
    discovery->add(cameraDevice("EOS R5", "R5", "usb:002,003"));
    EXPECT_TRUE(endpoint->isConnected());
}

TEST(CameraService, ReportsFromTheDiscoveryThreadArriveOnTheServicesThreadInOrder)
{
    CameraServiceHarness h;
    std::vector<bool> onServiceThread;
    QObject::connect(h.service.get(), &ConnectedCameraService::camerasChanged, h.service.get(),
                     [&] { onServiceThread.push_back(QThread::currentThread() == h.service->thread()); });
    std::thread worker([&] {
        h.discovery->add(cameraDevice("EOS R5", "R5", "usb:001,004"));
        h.discovery->remove(cameraDevice("EOS R5", "R5", "usb:001,004"));
        h.discovery->add(cameraDevice("EOS R5", "R5", "usb:001,008"));
    });
    worker.join();
    // Nothing reached the service while its thread was busy.
    EXPECT_TRUE(h.service->cameras().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(onServiceThread, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(h.names(), QStringList{"EOS R5"});
    EXPECT_EQ(h.events,
              (QStringList{"make R5 usb:001,004", "disconnect camera:R5", "reconnect camera:R5 usb:001,008"}));
}
