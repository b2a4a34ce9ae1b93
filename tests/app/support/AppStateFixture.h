#pragma once

#include "Kestrum/core/Preferences.h"
#include "app/state/AppState.h"
#include "persistence/database/VantrelDatabase.h"
#include "tests/app/support/RecordingCoordinators.h"
#include "tests/app/support/ScriptedAlertPresenter.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace vantrel::test {

// An application state over a temporary preferences file, a scripted alert
// presenter, an in-memory database and recording coordinators. Adjust
// `dependencies` (or the preferences) before the first call of state().
class AppStateFixture {
public:
    AppStateFixture()
        : preferences(std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")))),
          alerts(std::make_shared<ScriptedAlertPresenter>()),
          culling(std::make_shared<RecordingCullingActionCoordinator>()),
          velloset(std::make_shared<RecordingVellosetCoordinator>()),
          bins(std::make_shared<RecordingBinActionCoordinator>()),
          sourceSessions(std::make_shared<RecordingSourceSessionCoordinator>()),
          fullView(std::make_shared<FakeFullViewController>())
    {
        dependencies.preferences = preferences;
        dependencies.alertPresenter = alerts;
        dependencies.bringMainWindowToFront = [this] {
            ++mainWindowBroughtToFront;
            return true;
        };
        dependencies.openDatabase = [] { return persistence::VantrelDatabase::openInMemory(); };
        dependencies.cullingActionCoordinator = culling;
        dependencies.vellosetCoordinator = velloset;
        dependencies.binActionCoordinator = bins;
        dependencies.sourceSessionCoordinator = sourceSessions;
        dependencies.fullViewController = fullView;
        dependencies.stackActionCoordinator = stacks;
        dependencies.deletionActionCoordinator = deletion;
        dependencies.metadataActionCoordinator = metadata;
    }

    AppState& state()
    {
        if (!state_)
            state_ = std::make_unique<AppState>(dependencies);
        return *state_;
    }
    void destroyState() { state_.reset(); }

    TempFolder folder;
    std::shared_ptr<kestrum::Preferences> preferences;
    std::shared_ptr<ScriptedAlertPresenter> alerts;
    std::shared_ptr<RecordingCullingActionCoordinator> culling;
    std::shared_ptr<RecordingVellosetCoordinator> velloset;
    std::shared_ptr<RecordingBinActionCoordinator> bins;
    std::shared_ptr<RecordingSourceSessionCoordinator> sourceSessions;
    std::shared_ptr<FakeFullViewController> fullView;
    std::shared_ptr<RecordingStackActionCoordinator> stacks = std::make_shared<RecordingStackActionCoordinator>();
    std::shared_ptr<DeletionActionCoordinator> deletion = std::make_shared<DeletionActionCoordinator>();
    std::shared_ptr<MetadataActionCoordinator> metadata = std::make_shared<MetadataActionCoordinator>();
    AppState::Dependencies dependencies;
    int mainWindowBroughtToFront = 0;

private:
    std::unique_ptr<AppState> state_;
};

} // namespace vantrel::test
