#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/culling/CullingActionCommand.h"
#include "app/tabs/TabCallbacks.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrum {
class MediaSession;
class Preferences;
} // namespace kestrum

namespace vantrel {

class TabContext;

// Carries out culling commands (ratings, flags, rejects, favourites, colour
// and file labels) and the locking of files on the items of a tab: the new
// state shows at once, one metadata write for all targets goes through the
// tab's session, the selection may move on, and once the write has ended
// the tab reconciles the items and bins take the written ones. Keeps no
// state and no reference to the application state: it reaches back only
// through the callbacks of each command's context. Runs on the GUI thread;
// the session's blocking calls run in the background.
class CullingActionCoordinator {
public:
    // The full view as the coordinator sees it while a command runs.
    struct FullViewContext {
        std::function<bool()> isPresented;
        std::function<std::optional<kestrum::CullableRef>()> focusedRef;
        std::function<void()> moveToNextItem;
    };

    using ErrorCallback = std::function<void(const QString& message)>;

    // Built fresh for every command.
    struct CommandContext {
        std::shared_ptr<TabContext> tab;
        std::vector<kestrum::SessionCullable> snapshots;
        bool autoAdvance = false;
        FullViewContext fullView;
        TabCallback scheduleVellosetPublish;
        TabRefreshCallback refreshTab;
        BinTransitionCallback routeImmediateBinTransitions;
        // Where the auto-advance, label-mirroring and write-policy settings
        // are read when the command runs; without them all are defaults.
        std::shared_ptr<const kestrum::Preferences> preferences;
        // Told when the session refused to start the write.
        ErrorCallback reportFailure;
    };

    static inline const QString autoAdvanceOnActionKey = QStringLiteral("autoAdvanceOnAction");
    static inline const QString autoAdvanceTriggersKey = QStringLiteral("autoAdvance.triggers");
    static inline const QString syncColorLabelsToFinderTagsKey = QStringLiteral("xmpWrite.syncColorLabelsToFinderTags");

    virtual ~CullingActionCoordinator();

    // Applies the command to the context's targets. Dropped without a word
    // when the tab has no source, its endpoint lacks the capability the
    // command needs, it has no session or there are no targets. With two or
    // more targets the tab counts a bulk write until the command's work
    // ends. When the session refuses to start the write, the targets are
    // shown as the session holds them again and the failure is reported.
    virtual void performCullingCommand(const CullingActionCommand& command, CommandContext context);

    // Whether the settings let the command move on to the next item: the
    // master switch, then the command's trigger among the chosen ones.
    static bool shouldAutoAdvance(const CullingActionCommand& command, const kestrum::Preferences* preferences);

    // Moves the tab's grid selection `step` items on from its anchor, passing
    // over the other cells of the same item when RAW and non-RAW are shown
    // apart; nothing past either end.
    static void advanceGridSelection(const std::shared_ptr<TabContext>& tab, int step);

    // False without the tab's source, the lock capability or targets.
    // Otherwise locks all targets when one is unlocked, else unlocks all,
    // in a task of its own (also when the tab lost its session, which then
    // does nothing); true.
    virtual bool toggleLock(const std::vector<kestrum::SessionCullable>& targets,
                            const std::shared_ptr<TabContext>& tab, TabRefreshCallback refreshTab,
                            ErrorCallback onError);
    // Locks or unlocks the targets that are not so yet, through the session
    // off the GUI thread, refreshes the tab and reports failures once ("Some
    // files could not be locked." or "… unlocked.").
    virtual void setLock(bool locked, const std::vector<kestrum::SessionCullable>& targets,
                         const std::shared_ptr<TabContext>& tab, TabRefreshCallback refreshTab, ErrorCallback onError);

private:
    struct StartedWrite;
    struct CommandRun;

    // Static: a command's work outlives neither its tab nor needs the
    // coordinator, which may go first.
    static void startCommandWrite(std::shared_ptr<CommandRun> run);
    static void continueAfterStart(std::shared_ptr<CommandRun> run, StartedWrite started);
    static void continueAfterCompletion(std::shared_ptr<CommandRun> run, kestrum::MediaEndpointOperationResult result,
                                        std::vector<kestrum::SessionCullable> written);
    static void finishBulkMetadataWrite(const std::shared_ptr<CommandRun>& run);
    static void performAutoAdvance(const CommandContext& context);
    static void startLockTask(bool locked, std::vector<kestrum::SessionCullable> targets,
                              const std::shared_ptr<TabContext>& tab,
                              const std::shared_ptr<kestrum::MediaSession>& session, TabRefreshCallback refreshTab,
                              ErrorCallback onError);
};

} // namespace vantrel
