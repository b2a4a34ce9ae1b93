#pragma once

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/tabs/TabContext.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel::test {

// A folder of small JPEG files with a tab showing it through a real session
// (items listed, details not read).
struct TabFolderSession {
    explicit TabFolderSession(const QStringList& names)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::gray);
        for (const QString& name : names)
            EXPECT_TRUE(image.save(folder.filePath(name + QStringLiteral(".jpg"))));
        tab = TabContext::create();
        runtime = open();
        tab->setSourceContext(runtime);
        tab->setMediaSession(runtime.session);
    }

    // Another session over the same folder.
    MediaSourceRuntimeContext open() const
    {
        auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(folder.path()), std::nullopt, false,
                                                               std::nullopt, kestrum::ScopedURL::AccessMode::direct);
        auto endpoint =
            std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{std::move(root)}, false);
        auto session = kestrum::MediaSession::create(endpoint);
        session->loadCullables();
        MediaSourceRuntimeContext context;
        context.selection.id = QStringLiteral("filesystem:") + folder.path();
        context.selection.source = MediaSourceSelection::Filesystem{QUrl::fromLocalFile(folder.path()), nullptr, false};
        context.endpoint = endpoint;
        context.session = session;
        return context;
    }

    // Shows the session's items as the source loading does.
    void install()
    {
        const auto items = runtime.session->cullables();
        tab->replaceSourceSnapshots(items, runtime.session->project(tab->cullableQuery()).items, {}, std::nullopt);
    }

    kestrum::CullableRef ref(const QString& name) const
    {
        for (const auto& item : runtime.session->cullables()) {
            if (item.cullable.baseName == name)
                return item.cullable.ref;
        }
        ADD_FAILURE() << "no item " << name.toStdString();
        return {};
    }

    QTemporaryDir folder;
    std::shared_ptr<TabContext> tab;
    MediaSourceRuntimeContext runtime;
};

inline bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

} // namespace vantrel::test
