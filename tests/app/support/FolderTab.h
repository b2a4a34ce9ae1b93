#pragma once

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QStringList>

#include <memory>

namespace vantrel::test {

// A tab showing a real folder of small JPEG files through a live session: the
// session has loaded the files and the tab shows all of them.
struct FolderTab {
    explicit FolderTab(const QStringList& fileNames)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        for (const QString& name : fileNames)
            image.save(folder.filePath(name), "JPEG");
        const FolderRuntime runtime = folderRuntime(folder.path());
        session = runtime.session;
        tab->setSourceSelection(runtime.selection);
        tab->setSourceContext(runtime.context());
        tab->setMediaSession(session);
        const auto items = session->loadCullables();
        tab->replaceSourceSnapshots(items, items, {}, std::nullopt);
    }

    // The loaded item of a file (items are named by their files' stem).
    kestrum::CullableRef ref(const QString& fileName) const
    {
        const QString path = folder.filePath(fileName);
        const QString stem = QLatin1Char('/') + fileName.section(QLatin1Char('.'), 0, 0);
        for (const auto& item : tab->browserStore().sourceSnapshots()) {
            if (item.cullable.ref.rawValue.endsWith(stem))
                return item.cullable.ref;
        }
        ADD_FAILURE() << "no item for " << path.toStdString();
        return {};
    }

    TempFolder folder;
    std::shared_ptr<TabContext> tab = TabContext::create();
    std::shared_ptr<kestrum::MediaSession> session;
};

} // namespace vantrel::test
