#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailure.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

class AlertPresenter;
class TabContext;

// Moves items to the Trash or deletes them, after asking. Keeps no
// reference to the application state: it reaches back only through the
// callbacks of each deletion's context. The operations are virtual so tests
// substitute recording fakes.
class DeletionActionCoordinator {
public:
    // Where the command came from; chooses the confirmation's informative text.
    enum class Scope { selectedItems, focusedItem, item, allRejected };

    // A deletion ready to be confirmed.
    struct Request {
        std::vector<kestrum::SessionCullable> snapshots;
        kestrum::MediaAssetSelection selection = kestrum::MediaAssetSelection::all();
        bool usesTrash = false;
        QString title;
        QString informativeText;
        QHash<kestrum::CullableRef, kestrum::MediaAssetSelection> selectionsByRef;
    };

    // Built per deletion; every callback holds the application state weakly
    // and completes at once once it is gone.
    struct Context {
        std::function<void(const std::shared_ptr<kestrum::MediaSession>&, const std::shared_ptr<TabContext>&,
                           std::function<void()> completion)>
            applyCurrentSessionSnapshot;
        std::function<void(const std::shared_ptr<TabContext>&)> reconcileFullViewScope;
        std::function<void(const std::shared_ptr<TabContext>&, const std::shared_ptr<kestrum::MediaSession>&,
                           std::function<void()> completion)>
            refreshTab;
    };

    virtual ~DeletionActionCoordinator();

    // The request for deleting `selection` of `snapshots`; none without the
    // tab's runtime context, when its endpoint can neither move to the Trash
    // nor delete permanently, or when no deletable target remains (locked
    // items and items without a selected file are left out).
    virtual std::optional<Request> makeRequest(const std::vector<kestrum::SessionCullable>& snapshots,
                                               const kestrum::MediaAssetSelection& selection,
                                               const std::shared_ptr<TabContext>& tab, Scope scope);

    // A warning alert with the title as message and the buttons (title,
    // "Cancel"); `answer` learns whether the first button was chosen.
    virtual void confirm(const Request& request, AlertPresenter& presenter, std::function<void(bool confirmed)> answer);

    // Moves the selected files to the Trash or deletes them through the
    // session off the GUI thread (whole items leave the tab at once and the
    // ones that failed come back), records per-item failures on the tab,
    // brings the tab and the full view up to date through the context and,
    // when moving to the Trash failed, offers to delete those items
    // permanently. `completion` runs on the GUI thread once the run (not a
    // retry it starts) has finished.
    virtual void performDeletion(const Request& request, const std::shared_ptr<TabContext>& tab,
                                 const std::vector<kestrum::CullableRef>& refs,
                                 const std::shared_ptr<kestrum::MediaSession>& session, Context context,
                                 std::shared_ptr<AlertPresenter> presenter, std::function<void()> completion = {});

    // The scope's informative text for `itemCount` items.
    static QString informativeText(Scope scope, int itemCount, bool isCamera);

    // The request that deletes `snapshots` permanently after a failed move to
    // the Trash.
    static Request makePermanentDeletionRequest(const std::vector<kestrum::SessionCullable>& snapshots,
                                                const kestrum::MediaAssetSelection& selection);
    // The failure alert; `answer` learns whether permanent deletion was
    // offered and chosen.
    static void presentFailureAlert(const std::vector<kestrum::MediaEndpointOperationFailure>& failures, bool usesTrash,
                                    bool offersPermanentDeletion, AlertPresenter& presenter,
                                    std::function<void(bool deletePermanently)> answer);
};

} // namespace vantrel
