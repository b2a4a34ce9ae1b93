#pragma once

#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/AutoStackMode.h"
#include "app/grid/MediaGridItemPresentation.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace vantrel {

class AppState;
class TabContext;

// The grid's context menu, built afresh for every click, and the commands
// its items run (shared with the list's menu). Every item captures the
// targets, the tab and the state as they were when the menu was built; the
// menu itself changes no data.
class MediaGridContextMenu {
public:
    using Targets = std::vector<kestrum::SessionCullable>;

    // The menu for a click on `clicked` with `selected` the selection (the
    // clicked item among them); null when there is nothing to offer.
    static QMenu* make(AppState& state, const std::shared_ptr<TabContext>& tab,
                       const MediaGridItemPresentation& clicked, const std::vector<MediaGridItemPresentation>& selected,
                       std::function<void()> rename, std::function<void(const AutoStackMode&)> autoStack,
                       QWidget* parent);

    // The presentations the menu acts on: the selection, else the clicked
    // one alone; and their items, each once (first occurrence, in order).
    static std::vector<MediaGridItemPresentation>
    targetPresentations(const MediaGridItemPresentation& clicked,
                        const std::vector<MediaGridItemPresentation>& selected);
    static Targets targets(const std::vector<MediaGridItemPresentation>& presentations);

    // ---- Sections, in menu order ----
    static void addCullingItems(QMenu& menu, const MediaGridItemPresentation& clicked, const Targets& targets,
                                AppState& state, const std::shared_ptr<TabContext>& tab);
    static void addSelectSimilarItems(QMenu& menu, const MediaGridItemPresentation& clicked,
                                      const std::shared_ptr<TabContext>& tab);
    // Rotate Left and Rotate Right, only with a source that takes EXIF
    // corrections.
    static void addRotateItems(QMenu& menu, const Targets& targets, AppState& state,
                               const std::shared_ptr<TabContext>& tab);
    static void addOpenAndShareItems(QMenu& menu, const Targets& targets, AppState& state,
                                     const std::shared_ptr<TabContext>& tab);
    static void addTransferAndRenameItems(QMenu& menu, const Targets& targets, const std::shared_ptr<TabContext>& tab,
                                          AppState& state, std::function<void()> rename);
    // The "Bins" submenu, only while bins are on and the active preset has
    // bins.
    static void addBinItems(QMenu& menu, const Targets& targets, const std::shared_ptr<TabContext>& tab,
                            AppState& state);
    static void addQuickWorkflowItem(QMenu& menu, const Targets& targets, AppState& state,
                                     const std::shared_ptr<TabContext>& tab);
    static void addMetadataItems(QMenu& menu, const Targets& targets, const std::shared_ptr<TabContext>& tab,
                                 AppState& state);
    static void addStackItems(QMenu& menu, const MediaGridItemPresentation& clicked,
                              const std::vector<MediaGridItemPresentation>& targetPresentations, AppState& state,
                              const std::shared_ptr<TabContext>& tab,
                              std::function<void(const AutoStackMode&)> autoStack);
    static void addLockItem(QMenu& menu, const Targets& targets, AppState& state,
                            const std::shared_ptr<TabContext>& tab);
    static void addDeletionItems(QMenu& menu, const Targets& targets, AppState& state,
                                 const std::shared_ptr<TabContext>& tab);
    // Drops separators from the end of the menu.
    static void removeTrailingSeparators(QMenu& menu);

    // An item that runs `action`, owned by `parent`.
    static QAction* makeItem(const QString& title, QObject* parent, std::function<void()> action);
    // A 12 × 12 image with an 8-point circle in the label's colour.
    static QIcon colorLabelSwatch(kestrum::ColorLabel label);
    // A 12-point round swatch of `fill`; a faint grey one without a colour.
    static QIcon swatchIcon(const std::optional<QColor>& fill);

    // ---- Commands ----
    // Each writes only the targets not yet in the wanted state: with
    // `allInState` those in the state, else those not in it.
    static void toggleFlag(const Targets& targets, bool allFlagged, AppState& state,
                           const std::shared_ptr<TabContext>& tab);
    static void toggleFavorite(const Targets& targets, bool allFavorite, AppState& state,
                               const std::shared_ptr<TabContext>& tab);
    static void toggleReject(const Targets& targets, bool allRejected, AppState& state,
                             const std::shared_ptr<TabContext>& tab);
    // Selects every shown item with the clicked one's rating (colour
    // label), the clicked one as anchor.
    static void selectSameRating(const std::shared_ptr<TabContext>& tab, const MediaGridItemPresentation& clicked);
    static void selectSameColorLabel(const std::shared_ptr<TabContext>& tab, const MediaGridItemPresentation& clicked);
    // Puts the one target's metadata on the clipboard; nothing otherwise.
    static void copyIPTCMetadata(AppState& state, const Targets& targets);
    // Stacks the presentations' items (two at least).
    static void stackItems(AppState& state, const std::vector<MediaGridItemPresentation>& presentations,
                           const std::shared_ptr<TabContext>& tab);
    static void setStackHero(AppState& state, const MediaGridItemPresentation& clicked,
                             const std::shared_ptr<TabContext>& tab);

    // Rotates each target a quarter turn, in order.
    static void rotate(const Targets& targets, const std::shared_ptr<TabContext>& tab, bool clockwise, AppState& state);
    // Assigns the targets to the active preset's bin at `binIndex`
    // (zero-based), or removes their pending assignments.
    static void assignToBin(AppState& state, const Targets& targets, const std::shared_ptr<TabContext>& tab,
                            int binIndex);
    static void removeBinAssignment(AppState& state, const Targets& targets, const std::shared_ptr<TabContext>& tab);

    // The per-target states the toggles and their titles use.
    static bool isFlagged(const kestrum::SessionCullable& item);
    static bool isFavorite(const kestrum::SessionCullable& item);
    static bool isRejected(const kestrum::SessionCullable& item);
};

} // namespace vantrel
