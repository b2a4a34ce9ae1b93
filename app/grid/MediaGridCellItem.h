#pragma once

#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRenditionPreferences.h"
#include "app/browser/ApplePhotosThumbnailLoader.h"
#include "app/grid/BinAssignmentBadge.h"
#include "app/grid/CropPreviewOverlay.h"
#include "app/grid/MediaGridImageNumberLabel.h"
#include "app/grid/MediaGridItemActions.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/grid/PhotoStateColors.h"

#include <QImage>
#include <QLineF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {
class MediaSession;
class Preferences;
} // namespace kestrum

namespace vantrel {

class MediaGridThumbnailCache;

// One item of the media grid or the filmstrip, drawn by
// MediaGridCellPainter rather than built from widgets. A host configures it
// for an item (configure), asks it for its thumbnail (requestThumbnail),
// gives it its frame (setBounds), maps clicks to its controls (hitTest,
// click) and resets it for another item (prepareForReuse). The cell changes
// no item state itself: its controls call the host's actions, and it shows
// the new state when the host configures it again. needsDisplay() asks the
// host to repaint it. GUI thread only.
class MediaGridCellItem : public QObject {
    Q_OBJECT

public:
    // What the cell last asked a thumbnail for.
    struct ThumbnailIdentity {
        QString presentationID;
        const void* mediaSessionID = nullptr; // the session object's identity
        QString requestIdentity;
        kestrum::EXIFOrientation decodedOrientation = kestrum::EXIFOrientation::normal;
        friend bool operator==(const ThumbnailIdentity&, const ThumbnailIdentity&) = default;
    };

    // A host's thumbnail request: the item's session (or the Photos-library
    // loader), the request identity (ending in the pixel size for the
    // grid), the size bound and decoding preferences, and optionally a
    // fallback request whose already cached results may be shown.
    struct ThumbnailRequest {
        std::shared_ptr<kestrum::MediaSession> session;
        std::shared_ptr<ApplePhotosThumbnailLoader> applePhotosLoader;
        QString requestIdentity;
        qint64 maxDimension = 0;
        kestrum::ImageRenditionPreferences preferences{kestrum::ImageAssetPreference::rawThenProcessed,
                                                       kestrum::RawDecodingPreference::embeddedPreview(),
                                                       kestrum::EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                       kestrum::ProcessedImageDecodingPreference::fullImage, true};
        std::optional<QString> fallbackRequestIdentity;
        std::optional<kestrum::ImageRenditionPreferences> fallbackPreferences;
    };

    // The overlays over the thumbnail, as the host wants them for the item.
    struct SupplementalOverlayValues {
        bool showsImageNumber = false;
        std::optional<QString> groupCountText;
        std::optional<QString> ordinalText;
        std::optional<QString> comparisonPaneText;
        std::optional<BinAssignmentBadge> binBadge;
        std::optional<QString> operationFailureMessage;
        bool showsCullStateIndicator = false;
        bool cullStateIndicatorIsCompleted = false;

        // Whether the item needs any overlay at all.
        bool needsOverlays() const;
    };

    // The host's values of one configuration pass.
    struct HostConfiguration {
        PhotoStateColors stateColors = PhotoStateColors::defaultColors();
        MediaGridItemActions actions;
        bool isComparison = false;
        bool allowsMetadataEditing = true;
        bool showsMetadataOverlays = true;
        bool showsRepresentationBorder = false;
        Qt::Orientation representationBorderOrientation = Qt::Horizontal;
        bool isZenMode = false;
        bool hasKeyboardFocus = true;
        // The filmstrip dims filtered items only while overlays are shown.
        bool appliesFilterDimming = true;
        bool storesLoadedImageInThumbnailCache = true;
        std::function<void(const QImage&)> onLoadedImage;
        SupplementalOverlayValues overlays;
    };

    // The shown state of the overlays.
    struct SupplementalOverlays {
        // Styled by applyDefaultStyle when the overlays are made; its text
        // is the item's display index, hidden unless the host shows numbers.
        MediaGridImageNumberLabel imageNumberLabel;
        QString groupCountText; // shown when not empty
        QString groupOrdinalText;
        QString comparisonPaneText;
        int comparisonPaneFontSize = 36;
        std::optional<BinAssignmentBadge> binBadge;
        std::optional<QString> operationFailureMessage;
        bool showsCullStateIndicator = false;
        bool cullStateIndicatorIsCompleted = false;
    };

    // The controls a point can hit.
    enum class Control {
        none,
        lockButton,
        stackBadge,
        colorBadge,
        favoriteButton,
        starRating,
        flagButton,
        rejectButton,
        thumbnail,
    };
    struct Hit {
        Control control = Control::none;
        int star = 0; // 1 to 5 on the star rating
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    // Which footer controls show, and where the flag and favourite sit.
    struct ControlVisibility {
        bool reject = false;
        bool flag = false;
        bool flagAtTrailingEdge = false;
        bool starRating = false;
        bool colorBadge = false;
        bool favorite = false;
        bool favoriteAtLeadingEdge = false;
        friend bool operator==(const ControlVisibility&, const ControlVisibility&) = default;
    };

    enum class DropHighlight { none, item, stack };

    // The frame joining the cells of an item's separately shown files:
    // its edges in drawing order (bottom, top, leading, trailing, each
    // only when drawn) with a line width of 1, and the 1-point divider
    // towards the next file (none on the last).
    struct RepresentationFrame {
        std::vector<QLineF> edges;
        std::optional<QRectF> divider;
    };

    enum class ThumbnailState { empty, loading, provisional, shown, failed };

    // The identifier under which the grid and the filmstrip keep reusable
    // cells.
    static constexpr QStringView reuseIdentifier = u"MediaGridCellItem";

    MediaGridCellItem(std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                      std::shared_ptr<kestrum::Preferences> preferences, QObject* parent = nullptr);
    ~MediaGridCellItem() override;

    // ---- Configuration ----
    // Runs the configuration pass for `presentation` with the host's values,
    // then requests the thumbnail (or only re-presents it when the request
    // is the one the cell already holds).
    void configure(const MediaGridItemPresentation& presentation, const HostConfiguration& host,
                   const ThumbnailRequest& thumbnail);
    // Back to the state of a new cell, for another item; focus, comparison,
    // colours and actions stay until the next configuration.
    void prepareForReuse();

    void setZenMode(bool zenMode);
    void setFinderLabel(kestrum::FinderLabel label);
    void setDisplayedFlagState(bool flagged);
    void setDisplayedFavoriteState(bool favorite);
    void setDisplayedRejectState(bool rejected);
    void installActions();
    void updateControlVisibility();
    void updateAppearance();
    void updateCropPreview();
    void updateRepresentationBorder();

    // ---- Supplemental overlays ----
    void setBinAssignmentBadge(const std::optional<BinAssignmentBadge>& badge);
    void setOperationFailure(const std::optional<QString>& message);
    void setCullStateIndicator(bool visible, bool completed);

    // ---- Pointer and selection ----
    void setHovering(bool hovering);
    void setSelected(bool selected);
    void setHasKeyboardFocus(bool focus);
    void setDropHighlight(DropHighlight highlight);

    // ---- Layout and controls ----
    // The layout pass: the frame the host gives the cell.
    void setBounds(const QRectF& bounds);
    QRectF bounds() const { return bounds_; }
    // The control under `point` (in the host's coordinates); hidden controls
    // are never hit.
    Hit hitTest(const QPointF& point) const;
    // Performs the click of a control: the connected action with the
    // current presentation. The colour badge is not clicked here: the host
    // offers the colours and calls selectColorLabel. True when an action ran.
    bool click(const QPointF& point);
    // The colour chosen from the colour badge's menu.
    void selectColorLabel(kestrum::ColorLabel label);

    // ---- Inline rename ----
    // Starts editing the name: the header shows (also in zen mode) and the
    // host places its editor at nameEditorRect() with renameText().
    void beginRename(std::function<void(const QString&)> commit);
    // Ends a running rename once: with commit the typed text goes to the
    // closure unchanged.
    void finishRename(bool commit, const QString& typedText);
    bool isRenaming() const { return isNameEditable_; }
    QString renameText() const { return renameText_; }
    QRectF nameEditorRect() const;

    // ---- Thumbnails ----
    // The read of an item's thumbnail at `maxDimension`: `preferences` with
    // the asset preference narrowed to the one file an entry may stand for.
    static kestrum::ImageReadRequest thumbnailReadRequest(const MediaGridItemPresentation& presentation,
                                                          qint64 maxDimension,
                                                          kestrum::ImageRenditionPreferences preferences);
    void requestThumbnail(const MediaGridItemPresentation& presentation, const ThumbnailRequest& request);
    void presentDecodedThumbnail();
    void cancelApplePhotosRequests();
    // The load task: cached renditions of the fallback and then the primary
    // request, then a one-shot read (with a prefetch request) or a
    // progressive read. Results come back only while this cell still shows
    // what `identity` names.
    void runThumbnailLoad(std::shared_ptr<kestrum::MediaSession> session, const QString& presentationID,
                          const ThumbnailIdentity& identity, const kestrum::ImageReadRequest& primaryRequest,
                          const QString& primaryKey, const std::optional<kestrum::ImageReadRequest>& fallbackRequest,
                          const std::optional<QString>& fallbackKey, bool hasPrefetchRequest);
    void startThumbnailRead(const std::shared_ptr<kestrum::MediaSession>& session, const std::stop_token& stop,
                            const QString& presentationID, const ThumbnailIdentity& identity,
                            const kestrum::ImageReadRequest& primaryRequest, const QString& primaryKey,
                            const std::optional<kestrum::ImageReadRequest>& fallbackRequest,
                            const std::optional<QString>& fallbackKey, bool hasPrefetchRequest);
    void applyLoadedRendition(const QImage& image, const QString& presentationID, const ThumbnailIdentity& identity,
                              const QString& key);
    void applyProgressiveUpdate(const QImage& image, bool isFinal, const QString& presentationID,
                                const ThumbnailIdentity& identity, const QString& key);
    void handleApplePhotosThumbnailUpdate(const std::optional<QImage>& image, bool isFinal,
                                          const QString& presentationID, const ThumbnailIdentity& identity,
                                          const QString& key);
    void showThumbnailFailure(const QString& presentationID, const ThumbnailIdentity& identity);

    // ---- State read by the painter and the host ----
    const std::optional<QString>& currentID() const { return currentID_; }
    const std::optional<MediaGridItemPresentation>& presentation() const { return presentation_; }
    const PhotoStateColors& stateColors() const { return stateColors_; }
    bool isHovering() const { return isHovering_; }
    bool isSelected() const { return isSelected_; }
    bool hasKeyboardFocus() const { return hasKeyboardFocus_; }
    bool isComparison() const { return isComparison_; }
    bool isZenMode() const { return isZenMode_; }
    bool allowsMetadataEditing() const { return allowsMetadataEditing_; }
    bool showsMetadataOverlays() const { return showsMetadataOverlays_; }
    bool showsRepresentationBorder() const { return showsRepresentationBorder_; }
    Qt::Orientation representationBorderOrientation() const { return representationBorderOrientation_; }
    bool isHeaderHidden() const { return isHeaderHidden_; }
    bool isFooterHidden() const { return isFooterHidden_; }
    double footerAlpha() const { return allowsMetadataEditing_ ? 1.0 : 0.45; }
    double thumbnailAlpha() const { return thumbnailAlpha_; }
    // The whole cell's opacity: 0.88 while selected without keyboard focus.
    double cellAlpha() const { return isSelected_ && !hasKeyboardFocus_ ? 0.88 : 1.0; }
    QColor backgroundColor() const { return backgroundColor_; }
    int borderWidth() const { return borderWidth_; }
    const ControlVisibility& controlVisibility() const { return controlVisibility_; }
    const std::optional<bool>& displayedFlagState() const { return displayedFlagState_; }
    const std::optional<bool>& displayedFavoriteState() const { return displayedFavoriteState_; }
    const std::optional<bool>& displayedRejectState() const { return displayedRejectState_; }
    // How often a displayed button state actually changed a button.
    int buttonUpdateCount() const { return buttonUpdateCount_; }
    kestrum::FinderLabel finderLabel() const { return finderLabel_; }
    QString finderLabelToolTip() const;
    qint64 starRating() const { return starRating_; }
    kestrum::ColorLabel colorBadgeLabel() const { return colorBadgeLabel_; }
    QString nameText() const { return nameText_; }
    QString extensionText() const { return extensionText_; }
    bool showsLockButton() const { return showsLockButton_; }
    bool showsVideoIcon() const { return showsVideoIcon_; }
    QString stackBadgeText() const { return stackBadgeText_; }
    const std::optional<SupplementalOverlays>& supplementalOverlays() const { return supplementalOverlays_; }
    double lastImageNumberFontSize() const { return lastImageNumberFontSize_; }
    DropHighlight dropHighlight() const { return dropHighlight_; }
    const std::optional<RepresentationFrame>& representationFrame() const { return representationFrame_; }
    // Where the image number sits: 4 points inside the thumbnail's top-left
    // corner at the label's own size; nothing while the label is hidden.
    std::optional<QRectF> imageNumberRect() const;

    // The image the thumbnail area shows (upright, or the crop), nothing
    // while empty or failed; whether it scales up as well as down.
    const QImage& shownThumbnail() const { return shownImage_; }
    bool thumbnailScalesUp() const { return thumbnailScalesUp_; }
    // The shown image smoothly scaled to `logicalSize` × `ratio` pixels,
    // with that pixel ratio set; kept while image and size stay the same.
    QImage scaledThumbnail(const QSizeF& logicalSize, qreal ratio) const;
    bool showsThumbnailFailure() const { return showsFailureImage_; }
    bool isLoadingIndicatorVisible() const { return isLoadingIndicatorVisible_; }
    ThumbnailState thumbnailState() const;
    const std::optional<QImage>& decodedThumbnail() const { return decodedThumbnail_; }
    kestrum::EXIFOrientation presentedThumbnailOrientation() const { return presentedThumbnailOrientation_; }
    const std::optional<ThumbnailIdentity>& thumbnailIdentity() const { return thumbnailIdentity_; }
    bool isThumbnailTaskRunning() const { return thumbnailTask_.has_value(); }
    const CropPreviewOverlay* cropPreviewOverlay() const { return cropPreviewOverlay_.get(); }
    bool storesLoadedImageInThumbnailCache() const { return storesLoadedImageInThumbnailCache_; }

signals:
    void needsDisplay();

private:
    void makeSupplementalOverlays();
    void applySupplementalOverlays(const SupplementalOverlayValues& values);
    void resetSupplementalOverlays();
    void updateImageNumberFontSize();
    void setDisplayedButtonState(std::optional<bool>& displayed, bool value);
    void cancelThumbnailTask();
    void clearShownThumbnail();
    bool acceptsResult(const QString& presentationID, const ThumbnailIdentity& identity) const;
    void takeDecodedImage(const QImage& image, const ThumbnailIdentity& identity);
    void storeInThumbnailCache(const QString& key, const QImage& image);
    void cropPreferenceChanged(const QString& key);
    const MediaGridItemPresentation* presentationOrNull() const;

    std::shared_ptr<MediaGridThumbnailCache> thumbnailCache_;
    std::shared_ptr<kestrum::Preferences> preferences_;

    // Configuration and state.
    bool isHovering_ = false;
    bool isSelected_ = false;
    bool hasKeyboardFocus_ = true;
    bool isComparison_ = false;
    bool isZenMode_ = false;
    std::optional<QString> currentID_;
    std::optional<MediaGridItemPresentation> presentation_;
    PhotoStateColors stateColors_ = PhotoStateColors::defaultColors();
    MediaGridItemActions actions_;
    bool allowsMetadataEditing_ = true;
    bool showsMetadataOverlays_ = true;
    bool showsRepresentationBorder_ = false;
    Qt::Orientation representationBorderOrientation_ = Qt::Horizontal;
    bool storesLoadedImageInThumbnailCache_ = true;
    std::function<void(const QImage&)> onLoadedImage_;

    // What the controls show.
    bool isHeaderHidden_ = false;
    bool isFooterHidden_ = false;
    double thumbnailAlpha_ = 1;
    QString extensionText_;
    QString nameText_;
    bool showsLockButton_ = false;
    bool showsVideoIcon_ = false;
    kestrum::FinderLabel finderLabel_ = kestrum::FinderLabel::none;
    qint64 starRating_ = 0;
    kestrum::ColorLabel colorBadgeLabel_ = kestrum::ColorLabel::none;
    QString stackBadgeText_;
    std::optional<bool> displayedFlagState_;
    std::optional<bool> displayedFavoriteState_;
    std::optional<bool> displayedRejectState_;
    int buttonUpdateCount_ = 0;
    ControlVisibility controlVisibility_;
    QColor backgroundColor_;
    int borderWidth_ = 1;
    DropHighlight dropHighlight_ = DropHighlight::none;
    std::optional<RepresentationFrame> representationFrame_;
    // The connections installActions makes.
    bool footerControlsConnected_ = false;
    bool lockButtonConnected_ = false;
    bool stackBadgeConnected_ = false;

    std::optional<SupplementalOverlays> supplementalOverlays_;
    double lastImageNumberFontSize_ = 0;
    std::unique_ptr<CropPreviewOverlay> cropPreviewOverlay_;

    // Inline rename.
    bool isNameEditable_ = false;
    bool isFinishingRename_ = false;
    QString renameText_;
    std::function<void(const QString&)> renameCommit_;

    QRectF bounds_;

    // Thumbnail.
    std::optional<std::stop_source> thumbnailTask_;
    // Stops the rendition service's read of the running load.
    std::function<void()> cancelThumbnailRead_;
    std::optional<ApplePhotosThumbnailLoader::RequestToken> applePhotosThumbnailRequest_;
    std::weak_ptr<ApplePhotosThumbnailLoader> applePhotosThumbnailLoader_;
    std::optional<ThumbnailIdentity> thumbnailIdentity_;
    std::optional<QImage> decodedThumbnail_;
    bool decodedThumbnailIsFinal_ = false;
    kestrum::EXIFOrientation decodedThumbnailOrientation_ = kestrum::EXIFOrientation::normal;
    kestrum::EXIFOrientation presentedThumbnailOrientation_ = kestrum::EXIFOrientation::normal;
    QImage shownImage_;
    mutable QImage scaledThumbnail_;
    mutable qint64 scaledThumbnailSourceKey_ = 0;
    bool thumbnailScalesUp_ = false;
    bool showsFailureImage_ = false;
    bool isLoadingIndicatorVisible_ = false;
};

} // namespace vantrel
