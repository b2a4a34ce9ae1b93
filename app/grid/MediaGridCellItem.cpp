#include "app/grid/MediaGridCellItem.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "app/browser/RepresentationRules.h"
#include "app/grid/MediaGridCellLayout.h"
#include "app/grid/MediaGridThumbnailCache.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// The Finder's names of the labels, by label number.
QString finderLabelSystemName(kestrum::FinderLabel label)
{
    switch (label) {
    case kestrum::FinderLabel::none:
        return QCoreApplication::translate("MediaGridCellItem", "None");
    case kestrum::FinderLabel::gray:
        return QCoreApplication::translate("MediaGridCellItem", "Gray");
    case kestrum::FinderLabel::green:
        return QCoreApplication::translate("MediaGridCellItem", "Green");
    case kestrum::FinderLabel::purple:
        return QCoreApplication::translate("MediaGridCellItem", "Purple");
    case kestrum::FinderLabel::blue:
        return QCoreApplication::translate("MediaGridCellItem", "Blue");
    case kestrum::FinderLabel::yellow:
        return QCoreApplication::translate("MediaGridCellItem", "Yellow");
    case kestrum::FinderLabel::red:
        return QCoreApplication::translate("MediaGridCellItem", "Red");
    case kestrum::FinderLabel::orange:
        return QCoreApplication::translate("MediaGridCellItem", "Orange");
    }
    return {};
}

bool cellCropNeedsPreview(const MediaGridItemPresentation& presentation)
{
    const auto& details = presentation.snapshot.details;
    return details && details->metadata && details->metadata->payload.crop.needsApplying();
}

} // namespace

bool MediaGridCellItem::SupplementalOverlayValues::needsOverlays() const
{
    return showsImageNumber || groupCountText || ordinalText || comparisonPaneText || binBadge ||
           operationFailureMessage || showsCullStateIndicator;
}

MediaGridCellItem::MediaGridCellItem(std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                                     std::shared_ptr<kestrum::Preferences> preferences, QObject* parent)
    : QObject(parent), thumbnailCache_(std::move(thumbnailCache)), preferences_(std::move(preferences))
{
    updateControlVisibility();
    updateAppearance();
}

// A running load is left to end on its own: it finds the cell gone and
// drops its results.
MediaGridCellItem::~MediaGridCellItem()
{
    // The rendition service stops the read of a cell that went.
    cancelThumbnailTask();
}

const MediaGridItemPresentation* MediaGridCellItem::presentationOrNull() const
{
    return presentation_ ? &*presentation_ : nullptr;
}

// ---- Configuration ----

void MediaGridCellItem::configure(const MediaGridItemPresentation& presentation, const HostConfiguration& host,
                                  const ThumbnailRequest& thumbnail)
{
    // 1. The thumbnail identity this configuration asks for.
    const ThumbnailIdentity identity{presentation.id, thumbnail.session.get(), thumbnail.requestIdentity,
                                     presentation.decodedOrientation};
    const bool identityUnchanged = thumbnailIdentity_ && *thumbnailIdentity_ == identity;
    // 2. Stored values.
    currentID_ = presentation.id;
    presentation_ = presentation;
    stateColors_ = host.stateColors;
    actions_ = host.actions;
    isComparison_ = host.isComparison;
    allowsMetadataEditing_ = host.allowsMetadataEditing;
    showsMetadataOverlays_ = host.showsMetadataOverlays;
    showsRepresentationBorder_ = host.showsRepresentationBorder;
    representationBorderOrientation_ = host.representationBorderOrientation;
    storesLoadedImageInThumbnailCache_ = host.storesLoadedImageInThumbnailCache;
    onLoadedImage_ = host.onLoadedImage;
    // 3-6.
    setZenMode(host.isZenMode);
    thumbnailAlpha_ = host.appliesFilterDimming && presentation.isDimmedByFilterPreset ? 0.3 : 1.0;
    hasKeyboardFocus_ = host.hasKeyboardFocus;
    // 7-10. Header texts and badges; while overlays are off the header
    // content stays empty.
    const bool overlays = showsMetadataOverlays_;
    extensionText_ = overlays ? presentation.fileTypeLabel : QString();
    if (!isNameEditable_)
        nameText_ = overlays ? presentation.title : QString();
    showsLockButton_ = overlays && presentation.isLocked;
    showsVideoIcon_ = overlays && presentation.isVideoOnly;
    starRating_ = std::clamp<qint64>(presentation.rating, 0, 5);
    colorBadgeLabel_ = presentation.colorLabel;
    stackBadgeText_ = overlays ? presentation.stackBadgeText.value_or(QString()) : QString();
    // 11. Overlays.
    if (host.overlays.needsOverlays() || supplementalOverlays_)
        applySupplementalOverlays(host.overlays);
    // 12.
    setFinderLabel(overlays ? presentation.finderLabel : kestrum::FinderLabel::none);
    setDisplayedFlagState(presentation.isFlagged);
    setDisplayedFavoriteState(presentation.isFavorite);
    setDisplayedRejectState(presentation.isRejected);
    installActions();
    updateControlVisibility();
    updateAppearance();
    // 13. Thumbnail.
    if (identityUnchanged) {
        if (presentation.displayOrientation != presentedThumbnailOrientation_)
            presentDecodedThumbnail();
        updateCropPreview();
    } else {
        requestThumbnail(presentation, thumbnail);
    }
    emit needsDisplay();
}

void MediaGridCellItem::prepareForReuse()
{
    cancelThumbnailTask();
    cancelApplePhotosRequests();
    currentID_.reset();
    presentation_.reset();
    thumbnailIdentity_.reset();
    decodedThumbnail_.reset();
    decodedThumbnailIsFinal_ = false;
    renameCommit_ = nullptr;
    onLoadedImage_ = nullptr;
    decodedThumbnailOrientation_ = kestrum::EXIFOrientation::normal;
    presentedThumbnailOrientation_ = kestrum::EXIFOrientation::normal;
    isFinishingRename_ = false;
    displayedFlagState_.reset();
    displayedFavoriteState_.reset();
    displayedRejectState_.reset();
    allowsMetadataEditing_ = true;
    showsMetadataOverlays_ = true;
    showsRepresentationBorder_ = false;
    representationBorderOrientation_ = Qt::Horizontal;
    storesLoadedImageInThumbnailCache_ = true;
    isNameEditable_ = false;
    renameText_.clear();
    isHovering_ = false;
    setZenMode(false);
    thumbnailAlpha_ = 1;
    if (cropPreviewOverlay_)
        cropPreviewOverlay_->reset(shownImage_);
    clearShownThumbnail();
    isLoadingIndicatorVisible_ = false;
    showsVideoIcon_ = false;
    resetSupplementalOverlays();
    starRating_ = 0;
    footerControlsConnected_ = false;
    colorBadgeLabel_ = kestrum::ColorLabel::none;
    stackBadgeConnected_ = false;
    updateAppearance();
    updateControlVisibility();
    emit needsDisplay();
}

void MediaGridCellItem::setZenMode(bool zenMode)
{
    isZenMode_ = zenMode;
    // A running rename keeps the header visible.
    isHeaderHidden_ = (isZenMode_ || !showsMetadataOverlays_) && !isNameEditable_;
    isFooterHidden_ = isZenMode_ || !showsMetadataOverlays_;
}

void MediaGridCellItem::setFinderLabel(kestrum::FinderLabel label)
{
    finderLabel_ = label;
}

QString MediaGridCellItem::finderLabelToolTip() const
{
    if (finderLabel_ == kestrum::FinderLabel::none)
        return {};
    return QCoreApplication::translate("MediaGridCellItem", "%1 Finder label").arg(finderLabelSystemName(finderLabel_));
}

void MediaGridCellItem::setDisplayedButtonState(std::optional<bool>& displayed, bool value)
{
    if (displayed == value)
        return;
    displayed = value;
    ++buttonUpdateCount_;
}

void MediaGridCellItem::setDisplayedFlagState(bool flagged)
{
    setDisplayedButtonState(displayedFlagState_, flagged);
}

void MediaGridCellItem::setDisplayedFavoriteState(bool favorite)
{
    setDisplayedButtonState(displayedFavoriteState_, favorite);
}

void MediaGridCellItem::setDisplayedRejectState(bool rejected)
{
    setDisplayedButtonState(displayedRejectState_, rejected);
}

void MediaGridCellItem::installActions()
{
    if (allowsMetadataEditing_) {
        footerControlsConnected_ = true;
        lockButtonConnected_ = true;
        stackBadgeConnected_ = true;
    } else {
        // The lock button and the stack badge keep what they had.
        footerControlsConnected_ = false;
    }
}

void MediaGridCellItem::updateControlVisibility()
{
    ControlVisibility visible = controlVisibility_;
    if (!showsMetadataOverlays_) {
        visible.reject = visible.flag = visible.starRating = visible.colorBadge = visible.favorite = false;
        controlVisibility_ = visible;
        return;
    }
    const bool isRejected = presentation_ && presentation_->isRejected;
    const bool isFlagged = presentation_ && presentation_->isFlagged;
    const bool isFavorite = presentation_ && presentation_->isFavorite;
    const bool hasColorLabel = presentation_ && presentation_->colorLabel != kestrum::ColorLabel::none;
    const bool showAll = isHovering_ || isSelected_;
    visible.reject = showAll || isRejected;
    if (showAll) {
        visible.flag = true;
        visible.flagAtTrailingEdge = false;
    } else {
        visible.flag = isFlagged;
        visible.flagAtTrailingEdge = isFlagged;
    }
    visible.starRating = showAll || starRating_ >= 1;
    visible.colorBadge = showAll || hasColorLabel;
    if (showAll) {
        visible.favorite = true;
        visible.favoriteAtLeadingEdge = false;
    } else {
        visible.favorite = isFavorite;
        visible.favoriteAtLeadingEdge = isFavorite && !hasColorLabel;
    }
    controlVisibility_ = visible;
}

void MediaGridCellItem::updateAppearance()
{
    QColor selection = stateColors_.selectionBackground;
    if (!hasKeyboardFocus_)
        selection.setAlphaF(selection.alphaF() * 0.53f);
    const MediaGridItemPresentation* item = presentationOrNull();
    QColor background;
    if (isComparison_ && !isSelected_) {
        background = stateColors_.comparisonBackground;
    } else if (isZenMode_ || !showsMetadataOverlays_) {
        if (isSelected_)
            background = selection;
    } else if (item && item->isAutoStackPreview) {
        background = stateColors_.stackPreviewBackground;
    } else if (item && item->isRejected) {
        background = stateColors_.rejectionBackground;
        if (isSelected_)
            background.setAlphaF(std::max(background.alphaF(), stateColors_.selectionBackground.alphaF()));
    } else if (isSelected_) {
        background = selection;
    } else if (item && item->stackBadgeText) {
        background = stateColors_.stackBackground;
    }
    backgroundColor_ = background;
    updateRepresentationBorder();
}

void MediaGridCellItem::updateRepresentationBorder()
{
    constexpr double lineWidth = 1;
    representationFrame_.reset();
    const MediaGridItemPresentation* item = presentationOrNull();
    // The stack frame stands in for the border of expanded stack members.
    borderWidth_ = isZenMode_ || (item && item->isInExpandedStack) ? 0 : 1;
    if (!showsRepresentationBorder_ || !item || !item->representedAsset)
        return;
    const std::optional<RepresentationPosition> position =
        separateRepresentationPosition(item->snapshot.cullable, *item->representedAsset);
    if (!position || !(lineWidth < bounds_.width()) || !(lineWidth < bounds_.height()))
        return;
    borderWidth_ = 0;
    const bool first = position->index == 0;
    const bool last = position->index + 1 == position->count;
    const QRectF inner = bounds_.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    RepresentationFrame frame;
    if (representationBorderOrientation_ == Qt::Horizontal) {
        // Top and bottom run on into the neighbours; only the outer ends
        // close the frame.
        const double left = first ? inner.left() : bounds_.left();
        const double right = last ? inner.right() : bounds_.right();
        frame.edges.emplace_back(left, inner.bottom(), right, inner.bottom());
        frame.edges.emplace_back(left, inner.top(), right, inner.top());
        if (first)
            frame.edges.emplace_back(inner.left(), inner.top(), inner.left(), inner.bottom());
        if (last)
            frame.edges.emplace_back(inner.right(), inner.top(), inner.right(), inner.bottom());
        if (!last)
            frame.divider = QRectF(bounds_.right() - 1, bounds_.top(), 1, bounds_.height());
    } else {
        // Files follow each other downwards: the first closes the top, the
        // last the bottom.
        const double top = first ? inner.top() : bounds_.top();
        const double bottom = last ? inner.bottom() : bounds_.bottom();
        if (last)
            frame.edges.emplace_back(inner.left(), inner.bottom(), inner.right(), inner.bottom());
        if (first)
            frame.edges.emplace_back(inner.left(), inner.top(), inner.right(), inner.top());
        frame.edges.emplace_back(inner.left(), top, inner.left(), bottom);
        frame.edges.emplace_back(inner.right(), top, inner.right(), bottom);
        if (!last)
            frame.divider = QRectF(bounds_.left(), bounds_.bottom() - 1, bounds_.width(), 1);
    }
    representationFrame_ = std::move(frame);
}

void MediaGridCellItem::updateCropPreview()
{
    const MediaGridItemPresentation* item = presentationOrNull();
    if (showsMetadataOverlays_ && item && cellCropNeedsPreview(*item)) {
        if (!cropPreviewOverlay_) {
            const bool setting = preferences_ ? CropPreviewOverlay::showCropOverlaySetting(*preferences_) : true;
            cropPreviewOverlay_ = std::make_unique<CropPreviewOverlay>(setting);
            if (preferences_)
                connect(preferences_.get(), &kestrum::Preferences::valueChanged, this,
                        &MediaGridCellItem::cropPreferenceChanged);
        }
        const bool setting = preferences_ ? CropPreviewOverlay::showCropOverlaySetting(*preferences_) : true;
        cropPreviewOverlay_->update(shownImage_, presentation_, setting);
    } else if (cropPreviewOverlay_) {
        cropPreviewOverlay_->reset(shownImage_);
    }
}

void MediaGridCellItem::cropPreferenceChanged(const QString& key)
{
    if (key != CropPreviewOverlay::showCropOverlayKey || !cropPreviewOverlay_)
        return;
    if (cropPreviewOverlay_->preferenceDidChange(shownImage_,
                                                 CropPreviewOverlay::showCropOverlaySetting(*preferences_)))
        emit needsDisplay();
}

// ---- Supplemental overlays ----

void MediaGridCellItem::makeSupplementalOverlays()
{
    if (!supplementalOverlays_) {
        supplementalOverlays_.emplace();
        supplementalOverlays_->imageNumberLabel.applyDefaultStyle();
    }
}

void MediaGridCellItem::applySupplementalOverlays(const SupplementalOverlayValues& values)
{
    makeSupplementalOverlays();
    SupplementalOverlays& overlays = *supplementalOverlays_;
    const MediaGridItemPresentation* item = presentationOrNull();
    overlays.imageNumberLabel.setText(item && item->displayIndex ? QString::number(*item->displayIndex) : QString());
    overlays.imageNumberLabel.setHidden(!values.showsImageNumber);
    updateImageNumberFontSize();
    overlays.groupCountText = values.groupCountText.value_or(QString());
    overlays.groupOrdinalText = values.ordinalText ? QStringLiteral("#") + *values.ordinalText : QString();
    overlays.comparisonPaneText = values.comparisonPaneText.value_or(QString());
    overlays.comparisonPaneFontSize = overlays.comparisonPaneText.contains(QChar(0x00B7)) ? 22 : 36;
    setBinAssignmentBadge(values.binBadge);
    setOperationFailure(values.operationFailureMessage);
    setCullStateIndicator(values.showsCullStateIndicator, values.cullStateIndicatorIsCompleted);
}

void MediaGridCellItem::resetSupplementalOverlays()
{
    if (supplementalOverlays_) {
        SupplementalOverlays& overlays = *supplementalOverlays_;
        overlays.imageNumberLabel.setHidden(true);
        overlays.imageNumberLabel.setText(QString());
        overlays.groupCountText.clear();
        overlays.groupOrdinalText.clear();
        overlays.comparisonPaneText.clear();
        overlays.binBadge.reset();
        overlays.operationFailureMessage.reset();
        overlays.showsCullStateIndicator = false;
    }
    lastImageNumberFontSize_ = 0;
}

void MediaGridCellItem::setBinAssignmentBadge(const std::optional<BinAssignmentBadge>& badge)
{
    if (supplementalOverlays_)
        supplementalOverlays_->binBadge = badge;
}

void MediaGridCellItem::setOperationFailure(const std::optional<QString>& message)
{
    if (supplementalOverlays_)
        supplementalOverlays_->operationFailureMessage = message;
}

void MediaGridCellItem::setCullStateIndicator(bool visible, bool completed)
{
    if (!supplementalOverlays_)
        return;
    supplementalOverlays_->showsCullStateIndicator = visible;
    supplementalOverlays_->cullStateIndicatorIsCompleted = completed;
}

void MediaGridCellItem::updateImageNumberFontSize()
{
    if (!supplementalOverlays_ || supplementalOverlays_->imageNumberLabel.isHidden())
        return;
    const double height = MediaGridCellLayout::make(*this).thumbnail.height();
    if (height <= 0)
        return;
    const double size = std::clamp(height * 0.15, 18.0, 84.0);
    if (std::abs(size - lastImageNumberFontSize_) > 0.5) {
        supplementalOverlays_->imageNumberLabel.setFont(MediaGridImageNumberLabel::makeFont(size));
        lastImageNumberFontSize_ = size;
        emit needsDisplay();
    }
}

std::optional<QRectF> MediaGridCellItem::imageNumberRect() const
{
    if (!supplementalOverlays_ || supplementalOverlays_->imageNumberLabel.isHidden())
        return std::nullopt;
    const QRectF thumbnail = MediaGridCellLayout::make(*this).thumbnail;
    return QRectF(thumbnail.topLeft() + QPointF(4, 4), supplementalOverlays_->imageNumberLabel.intrinsicSize());
}

// ---- Pointer and selection ----

void MediaGridCellItem::setHovering(bool hovering)
{
    isHovering_ = hovering;
    updateControlVisibility();
    emit needsDisplay();
}

void MediaGridCellItem::setSelected(bool selected)
{
    if (selected == isSelected_)
        return;
    isSelected_ = selected;
    updateAppearance();
    updateControlVisibility();
    emit needsDisplay();
}

void MediaGridCellItem::setHasKeyboardFocus(bool focus)
{
    if (focus == hasKeyboardFocus_)
        return;
    hasKeyboardFocus_ = focus;
    updateAppearance();
    emit needsDisplay();
}

void MediaGridCellItem::setDropHighlight(DropHighlight highlight)
{
    if (highlight == dropHighlight_)
        return;
    dropHighlight_ = highlight;
    emit needsDisplay();
}

// ---- Layout and controls ----

void MediaGridCellItem::setBounds(const QRectF& bounds)
{
    bounds_ = bounds;
    updateRepresentationBorder();
    updateCropPreview();
    updateImageNumberFontSize();
}

MediaGridCellItem::Hit MediaGridCellItem::hitTest(const QPointF& point) const
{
    const MediaGridCellLayout layout = MediaGridCellLayout::make(*this);
    auto contains = [&point](const std::optional<QRectF>& rect) { return rect && rect->contains(point); };
    if (contains(layout.lockButton))
        return {Control::lockButton};
    if (contains(layout.stackBadge))
        return {Control::stackBadge};
    if (contains(layout.colorBadge))
        return {Control::colorBadge};
    if (contains(layout.favoriteButton))
        return {Control::favoriteButton};
    if (contains(layout.flagButton))
        return {Control::flagButton};
    if (contains(layout.rejectButton))
        return {Control::rejectButton};
    if (contains(layout.starRating)) {
        for (int star = 1; star <= 5; ++star) {
            if (MediaGridCellLayout::starRect(*layout.starRating, star).contains(point))
                return {Control::starRating, star};
        }
    }
    if (layout.thumbnail.contains(point))
        return {Control::thumbnail};
    return {};
}

bool MediaGridCellItem::click(const QPointF& point)
{
    const Hit hit = hitTest(point);
    if (!presentation_)
        return false;
    // A copy: an action may reconfigure this cell.
    const MediaGridItemPresentation item = *presentation_;
    const MediaGridItemActions actions = actions_;
    switch (hit.control) {
    case Control::lockButton:
        if (!lockButtonConnected_)
            return false;
        actions.unlock(item);
        return true;
    case Control::stackBadge:
        if (!stackBadgeConnected_)
            return false;
        actions.toggleStackExpansion(item);
        return true;
    case Control::favoriteButton:
    case Control::flagButton:
    case Control::rejectButton:
    case Control::starRating:
        if (!footerControlsConnected_)
            return false;
        if (hit.control == Control::favoriteButton)
            actions.toggleFavorite(item);
        else if (hit.control == Control::flagButton)
            actions.toggleFlag(item);
        else if (hit.control == Control::rejectButton)
            actions.toggleReject(item);
        else
            actions.setRating(item, hit.star == item.rating ? 0 : hit.star);
        return true;
    case Control::colorBadge:
    case Control::thumbnail:
    case Control::none:
        return false;
    }
    return false;
}

void MediaGridCellItem::selectColorLabel(kestrum::ColorLabel label)
{
    if (!footerControlsConnected_ || !presentation_)
        return;
    const MediaGridItemPresentation item = *presentation_;
    const MediaGridItemActions actions = actions_;
    actions.setColorLabel(item, label);
}

// ---- Inline rename ----

void MediaGridCellItem::beginRename(std::function<void(const QString&)> commit)
{
    if (!presentation_ || isNameEditable_)
        return;
    isNameEditable_ = true;
    isHeaderHidden_ = false;
    renameCommit_ = std::move(commit);
    const auto& baseName = presentation_->snapshot.cullable.baseName;
    renameText_ = baseName ? *baseName : presentation_->title;
    nameText_ = renameText_;
    emit needsDisplay();
}

void MediaGridCellItem::finishRename(bool commit, const QString& typedText)
{
    if (!isNameEditable_ || isFinishingRename_)
        return;
    isFinishingRename_ = true;
    isNameEditable_ = false;
    std::function<void(const QString&)> closure = std::move(renameCommit_);
    renameCommit_ = nullptr;
    renameText_.clear();
    if (presentation_)
        nameText_ = showsMetadataOverlays_ ? presentation_->title : QString();
    isHeaderHidden_ = isZenMode_ || !showsMetadataOverlays_;
    isFinishingRename_ = false;
    emit needsDisplay();
    if (commit && closure)
        closure(typedText);
}

QRectF MediaGridCellItem::nameEditorRect() const
{
    return MediaGridCellLayout::make(*this).nameLabel.value_or(QRectF());
}

} // namespace vantrel
