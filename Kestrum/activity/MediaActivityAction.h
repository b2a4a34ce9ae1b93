#pragma once

#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FinderLabel.h"

#include <QString>

#include <optional>

namespace kestrum {

// What an activity entry did. The first six cases carry a value: the
// rating, colour label, flag or favourite state that was set (absent when
// cleared), the Finder label, the lock state.
struct MediaActivityAction {
    enum class Kind {
        rating,
        colorLabel,
        flagged,
        favorite,
        finderLabel,
        userImmutable,
        operation,
        copy,
        move,
        rename,
        processImage,
        extractEmbeddedJPEG,
        convertRAWToJPEG,
        convertRAWToHEIF,
        convertRAWToDNG,
        updateXMP,
        updateIPTC,
        updateEXIF,
        crop,
        updateStack,
        trash,
        permanentlyDelete,
        addToContainer,
        removeFromContainer,
        deleteRAWOnly
    };

    // A case without a value (`operation` and after).
    static MediaActivityAction of(Kind kind)
    {
        MediaActivityAction action;
        action.kind = kind;
        return action;
    }
    static MediaActivityAction rating(std::optional<int> value);
    static MediaActivityAction colorLabel(std::optional<ColorLabel> value);
    static MediaActivityAction flagged(std::optional<bool> value);
    static MediaActivityAction favorite(std::optional<bool> value);
    static MediaActivityAction finderLabel(FinderLabel label);
    static MediaActivityAction userImmutable(bool isUserImmutable);

    Kind kind = Kind::operation;
    std::optional<int> ratingValue;
    std::optional<ColorLabel> colorLabelValue;
    std::optional<bool> flagValue; // `flagged`, `favorite` and `userImmutable`
    FinderLabel finderLabelValue = FinderLabel::none;

    // The title of a run of this action ("Set Rating", "Trash", …); the
    // carried value plays no part. Plain text, not translated.
    QString runTitle() const;

    friend bool operator==(const MediaActivityAction&, const MediaActivityAction&) = default;
};

inline MediaActivityAction MediaActivityAction::rating(std::optional<int> value)
{
    auto action = of(Kind::rating);
    action.ratingValue = value;
    return action;
}
inline MediaActivityAction MediaActivityAction::colorLabel(std::optional<ColorLabel> value)
{
    auto action = of(Kind::colorLabel);
    action.colorLabelValue = value;
    return action;
}
inline MediaActivityAction MediaActivityAction::flagged(std::optional<bool> value)
{
    auto action = of(Kind::flagged);
    action.flagValue = value;
    return action;
}
inline MediaActivityAction MediaActivityAction::favorite(std::optional<bool> value)
{
    auto action = of(Kind::favorite);
    action.flagValue = value;
    return action;
}
inline MediaActivityAction MediaActivityAction::finderLabel(FinderLabel label)
{
    auto action = of(Kind::finderLabel);
    action.finderLabelValue = label;
    return action;
}
inline MediaActivityAction MediaActivityAction::userImmutable(bool isUserImmutable)
{
    auto action = of(Kind::userImmutable);
    action.flagValue = isUserImmutable;
    return action;
}

} // namespace kestrum
