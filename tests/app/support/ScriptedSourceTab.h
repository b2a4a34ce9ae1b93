#pragma once

// A tab showing a source whose endpoint the test scripts: its items,
// details, change signals and read failures, plus the lightweight reads and
// the stable arrivals an FTP endpoint reports.

#include "Kestrum/endpoint/LightweightDetailsHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/StableCullableArrivalObservingMediaEndpoint.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/TabContext.h"
#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace vantrel::test {

class ScriptedSourceEndpoint final : public kestrum::test::SessionTestEndpoint,
                                     public kestrum::StableCullableArrivalObservingMediaEndpoint,
                                     public kestrum::LightweightDetailsHydratingMediaEndpoint {
public:
    explicit ScriptedSourceEndpoint(kestrum::MediaEndpointKind kind) : SessionTestEndpoint(kind) {}

    bool observesArrivals = true;

    // --- Stable arrivals ---
    kestrum::ChannelReceiver<std::vector<kestrum::CullableRef>> stableCullableArrivals() override
    {
        return arrivals_.subscribe();
    }
    void sendArrivals(const std::vector<kestrum::CullableRef>& refs) { arrivals_.yield(refs); }
    bool arrivalStreamsEnded() const { return arrivals_.allTerminated(); }

    // --- Lightweight details: every read is recorded; a scripted failure
    // is thrown by the next read only ---
    kestrum::MediaEndpointReadBatch<kestrum::CullableDetails>
    loadLightweightDetails(const std::vector<kestrum::CullableRef>& refs, std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        lightweightReads_.push_back(refs);
        if (lightweightFailure_)
            std::rethrow_exception(std::exchange(lightweightFailure_, nullptr));
        return kestrum::MediaEndpointReadBatch<kestrum::CullableDetails>::assemble(refs, {}, {});
    }
    void failNextLightweightRead(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        lightweightFailure_ = std::move(error);
    }
    std::vector<std::vector<kestrum::CullableRef>> lightweightReads() const
    {
        std::lock_guard lock(mutex_);
        return lightweightReads_;
    }

    bool answersInterfaceQuery(const kestrum::MediaEndpointInterfaceQuery& query) const override
    {
        if (query.is<kestrum::StableCullableArrivalObservingMediaEndpoint>())
            return observesArrivals;
        if (query.is<kestrum::LightweightDetailsHydratingMediaEndpoint>())
            return true;
        return SessionTestEndpoint::answersInterfaceQuery(query);
    }

private:
    mutable std::mutex mutex_;
    kestrum::test::SessionTestBroadcast<std::vector<kestrum::CullableRef>> arrivals_;
    std::vector<std::vector<kestrum::CullableRef>> lightweightReads_;
    std::exception_ptr lightweightFailure_;
};

// Processes events until `condition` holds (five seconds at most).
inline bool settlesTo(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// The selections the scripted tabs show.
inline MediaSourceSelection ftpSelection(FTPSourceOpenMode mode)
{
    return MediaSourceSelection{
        QStringLiteral("ftp:server:/incoming"), QStringLiteral("incoming"), QStringLiteral("/incoming"),
        MediaSourceSelection::FTP{QUuid::createUuid(), QStringLiteral("/incoming"), mode, false}};
}
inline MediaSourceSelection folderSelection()
{
    return MediaSourceSelection{
        QStringLiteral("filesystem:/photos:recursive=false"), QStringLiteral("photos"), QStringLiteral("/photos"),
        MediaSourceSelection::Filesystem{QUrl::fromLocalFile(QStringLiteral("/photos")), nullptr, false}};
}
inline MediaSourceSelection cameraSelection()
{
    return MediaSourceSelection{QStringLiteral("camera:1"), QStringLiteral("Camera"), QStringLiteral("Camera"),
                                MediaSourceSelection::Camera{}};
}
inline MediaSourceSelection photosSelection()
{
    return MediaSourceSelection{QStringLiteral("applePhotos:all"), QStringLiteral("Library"), QStringLiteral("Library"),
                                MediaSourceSelection::ApplePhotos{}};
}

// The kind of endpoint that serves a selection.
inline kestrum::MediaEndpointKind endpointKind(const MediaSourceSelection& selection)
{
    if (std::holds_alternative<MediaSourceSelection::FTP>(selection.source))
        return kestrum::MediaEndpointKind::ftp;
    if (std::holds_alternative<MediaSourceSelection::Camera>(selection.source))
        return kestrum::MediaEndpointKind::camera;
    if (std::holds_alternative<MediaSourceSelection::ApplePhotos>(selection.source))
        return kestrum::MediaEndpointKind::applePhotos;
    return kestrum::MediaEndpointKind::filesystem;
}

// A tab that has opened `selection` over a scripted endpoint with items of
// these names (listed, details not read) and shows them.
struct ScriptedSourceTab {
    explicit ScriptedSourceTab(const MediaSourceSelection& selection, const QStringList& names)
        : endpoint(std::make_shared<ScriptedSourceEndpoint>(endpointKind(selection)))
    {
        std::vector<kestrum::Cullable> items;
        for (const QString& name : names)
            items.push_back(kestrum::test::sessionTestItem(name));
        endpoint->setItems(items);
        session = kestrum::MediaSession::create(endpoint);
        session->loadCullables();
        tab = TabContext::create();
        tab->setSourceSelection(selection);
        tab->resetNarrowing();
        tab->setSourceContext(MediaSourceRuntimeContext{selection, endpoint, session});
        tab->setMediaSession(session);
        tab->replaceSourceSnapshots(session->cullables(), session->project(tab->cullableQuery()).items, {},
                                    std::nullopt);
    }

    static kestrum::CullableRef ref(const QString& name) { return kestrum::test::sessionTestItem(name).ref; }

    // Selects the items of these names.
    void select(const QStringList& names) const
    {
        QSet<QString> rawRefs;
        for (const QString& name : names)
            rawRefs.insert(ref(name).rawValue);
        tab->selectRawRefs(rawRefs, rawRefs.isEmpty() ? std::nullopt : std::optional<QString>(*rawRefs.begin()));
    }

    // The item the tab has loaded, by name.
    std::optional<kestrum::SessionCullable> shown(const QString& name) const
    {
        return tab->browserStore().sourceSnapshot(ref(name));
    }

    std::shared_ptr<ScriptedSourceEndpoint> endpoint;
    std::shared_ptr<kestrum::MediaSession> session;
    std::shared_ptr<TabContext> tab;
};

} // namespace vantrel::test
