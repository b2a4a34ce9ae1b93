#pragma once

#include "app/browser/BrowserStore.h"
#include "app/state/BinPresetConfiguration.h"
#include "app/tabs/TabManager.h"
#include "persistence/VantrelStore.h"
#include "persistence/records/BinPresetRecord.h"
#include "persistence/stores/BinPresetStore.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FolderTab.h"

#include <nlohmann/json.hpp>

#include <QTest>

#include <gtest/gtest.h>

namespace vantrel::test {

// An application state with a real SQLite store holding an active bin
// preset ("Keep", "Client") and a folder tab of three items; bins on.
struct BinFixture {
    BinFixture()
    {
        AppState& state = app.state();
        state.bootstrapPersistenceStore();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.isBootstrappingPersistenceStore(); }, 10000));
        EXPECT_TRUE(state.persistenceStore());
        state.tabManager().restoreTabs({folder.tab}, 0);
        state.assignBinsEnabled(true);
        keep.id = QUuid::createUuid();
        keep.name = QStringLiteral("Keep");
        keep.destinationPath = folder.folder.filePath(QStringLiteral("keep"));
        client.id = QUuid::createUuid();
        client.name = QStringLiteral("Client");
        client.operation = kestrum::WorkflowTransferOperation::move;
        configuration.transferTiming = BinTransferTiming::reviewAndRunLater;
        configuration.bins = {keep, client};
        const QDateTime now = QDateTime::currentDateTimeUtc();
        presets().addPreset({presetID, QStringLiteral("Review"), encoded(configuration), true, now, now});
        presets().addPreset({otherPresetID, QStringLiteral("Other"), encoded(configuration), false, now, now});
    }

    persistence::BinPresetStore& presets() { return *app.state().persistenceStore()->binPresets; }

    static QByteArray encoded(const BinPresetConfiguration& value)
    {
        nlohmann::json json;
        to_json(json, value);
        return QByteArray::fromStdString(json.dump());
    }

    // Stores `changed` as the active preset's configuration.
    void storeConfiguration(const BinPresetConfiguration& changed)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        presets().updatePreset({presetID, QStringLiteral("Review"), encoded(changed), true, now, now});
    }

    std::vector<kestrum::SessionCullable> items(const QStringList& fileNames) const
    {
        std::vector<kestrum::SessionCullable> found;
        for (const QString& name : fileNames) {
            const auto item = folder.tab->sourceSnapshotForRef(folder.ref(name));
            if (item)
                found.push_back(*item);
        }
        return found;
    }

    AppStateFixture app;
    FolderTab folder{{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}};
    BinDefinition keep;
    BinDefinition client;
    BinPresetConfiguration configuration;
    QUuid presetID = QUuid::createUuid();
    QUuid otherPresetID = QUuid::createUuid();
};

} // namespace vantrel::test
