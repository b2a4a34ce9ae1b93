#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/fullview/FullViewCropState.h"
#include "app/fullview/FullViewScope.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

class AppState;
struct CropClipboardPayload;
class TabContext;

// The full view's presentation controller: whether it is shown, on which
// tab and item. The operations are virtual so tests can record them.
class FullViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)

public:
    using Tabs = std::vector<std::shared_ptr<TabContext>>;

    explicit FullViewController(QObject* parent = nullptr);
    ~FullViewController() override;

    bool isPresented() const { return isPresented_; }
    const std::optional<FullViewScope>& scope() const { return scope_; }

    // The item the full view is focused on: the scope's focused ref looked
    // up in the tab whose id is the scope's tab; none when not shown.
    virtual std::optional<kestrum::SessionCullable> focusedCullable(const Tabs& tabs) const;

    // Shows the full view on the tab, focused on the item when one is given
    // (else on the tab's focused item).
    virtual void present(const std::shared_ptr<TabContext>& tab, const std::optional<kestrum::SessionCullable>& item,
                         const std::optional<QString>& presentationID);
    // Leaves the full view and asks the state for grid focus.
    virtual void dismiss(const Tabs& tabs, AppState& state);
    // Moves the focus within the scope by `offset` items.
    virtual void navigate(int offset, bool skipsSameItem, const std::shared_ptr<TabContext>& tab);
    // Re-synchronises the scope after the tab's items changed.
    virtual void reconcileScope(const std::shared_ptr<TabContext>& tab, const Tabs& tabs, AppState& state);
    // Switches between the RAW and the processed representation.
    virtual bool toggleImageSource(const std::optional<kestrum::SessionCullable>& focused,
                                   const std::shared_ptr<TabContext>& tab);
    virtual void toggleStack(const QString& stackID, const std::shared_ptr<TabContext>& tab, const Tabs& tabs,
                             AppState& state);

    // ---- Crop editing ----
    // The crop edit and the stored crop of the focused item; notifies on
    // every change.
    const FullViewCropState& cropState() const { return cropState_; }
    Q_SIGNAL void cropStateChanged();
    // True while a crop is being written; notifies only on change.
    bool isSavingCrop() const { return isSavingCrop_; }
    void setSavingCrop(bool saving);
    Q_SIGNAL void isSavingCropChanged();
    // Zen mode hides every panel; no crop edit starts or ends in it.
    bool isZenMode() const { return isZenMode_; }
    void setIsZenMode(bool zenMode);
    Q_SIGNAL void isZenModeChanged();

    using CommitCrop = std::function<void(const FullViewCropValue&, const kestrum::CullableRef&)>;
    // True only while the full view is presented in its single-image layout,
    // `canWrite` holds and the item has a RAW or processed file.
    virtual bool canEditCrop(bool canWrite, const std::optional<kestrum::SessionCullable>& focused) const;
    // Starts a crop edit from the committed crop.
    virtual void beginCropEditing();
    // Moves the running edit's rectangle and angle (the crop overlay).
    void updateCropEdit(const QRectF& rect, double angle);
    // Ends the active edit and hands its crop with the item's reference to
    // `commit`; nothing without an active edit or an item.
    virtual void finishCropEditing(const std::optional<kestrum::SessionCullable>& focused, const CommitCrop& commit);
    // Loads the item's stored crop, as shown, into the crop state.
    virtual void loadCropState(const kestrum::SessionCullable& item);

    // The crop clipboard. The item in question is the given one, else the
    // focused item while the full view is presented, else the first target.
    virtual bool canCopyCrop(const std::optional<kestrum::SessionCullable>& focused,
                             const std::vector<kestrum::SessionCullable>& targets) const;
    virtual bool copyCrop(const std::optional<kestrum::SessionCullable>& item,
                          const std::optional<kestrum::SessionCullable>& focused,
                          const std::vector<kestrum::SessionCullable>& targets);
    virtual bool canPasteCrop(bool acceptsMetadataUpdates, const std::optional<kestrum::SessionCullable>& focused,
                              const std::vector<kestrum::SessionCullable>& targets) const;
    // Writes the crop into the items' metadata through the session off the
    // GUI thread, each item with its own orientation, then clears the saving
    // flag, refreshes the tab and reloads the crop state of the items.
    virtual void pasteCrop(const CropClipboardPayload& crop, const std::vector<kestrum::SessionCullable>& items,
                           const std::shared_ptr<TabContext>& tab,
                           const std::shared_ptr<kestrum::MediaSession>& session, CropWriteCallbacks callbacks);

    // Whether an item has a file a crop applies to (RAW or processed).
    static bool canCarryCrop(const kestrum::SessionCullable& item);
    // The item's stored crop as a rectangle on its displayed image, with the
    // displayed image's aspect ratio; none when it has no complete crop.
    static std::optional<FullViewCropValue> storedCrop(const kestrum::SessionCullable& item);
    // The displayed image's width over height, from its EXIF dimensions.
    static std::optional<double> displayedAspectRatio(const kestrum::SessionCullable& item);

protected:
    void setCropState(FullViewCropState state);

private:
    FullViewCropState cropState_;
    bool isSavingCrop_ = false;
    bool isZenMode_ = false;

public:
    // ---- end of crop editing ----

signals:
    void isPresentedChanged();
    void scopeChanged();

protected:
    void setPresented(bool presented);
    void setScope(std::optional<FullViewScope> scope);

private:
    bool isPresented_ = false;
    std::optional<FullViewScope> scope_;
};

} // namespace vantrel
