#pragma once

#include "Kestrum/core/Json.h"
#include "Kestrum/core/OptionSet.h"

#include <QKeySequence>
#include <QSet>
#include <QString>

namespace vantrel {

// The modifier keys of a shortcut. Stored as the raw bits: command 1,
// shift 2, option 4, control 8 (command is Ctrl, option Alt and control
// Meta on this desktop).
struct KeyModifierSet : kestrum::OptionSet<KeyModifierSet> {
    using OptionSet::OptionSet;
    static const KeyModifierSet command;
    static const KeyModifierSet shift;
    static const KeyModifierSet option;
    static const KeyModifierSet control;
};
inline constexpr KeyModifierSet KeyModifierSet::command{1};
inline constexpr KeyModifierSet KeyModifierSet::shift{2};
inline constexpr KeyModifierSet KeyModifierSet::option{4};
inline constexpr KeyModifierSet KeyModifierSet::control{8};

// A keyboard shortcut: the key's text as typed without modifiers (special
// keys by their private-use characters, Escape U+001B, Left Arrow U+F702, …)
// and its modifiers. Stored as {"key": text, "modifiers": raw bits}.
struct KeyGesture {
    QString key;
    KeyModifierSet modifiers;

    friend bool operator==(const KeyGesture&, const KeyGesture&) = default;

    // The key texts that count as the same key under `modifiers`: the key
    // itself; with shift its shifted or unshifted counterpart ("1" and "!");
    // for one character both letter cases; Delete and Forward Delete for
    // each other. Empty for an empty key.
    static QSet<QString> matchingKeys(const QString& key, KeyModifierSet modifiers);
    // Whether two gestures name the same shortcut: equal modifiers and
    // matching keys.
    static bool matches(const KeyGesture& a, const KeyGesture& b);

    // "Meta+Alt+Shift+Ctrl+E": modifiers in the order control, option,
    // shift, command, then the key's name (special keys as words).
    static QString displayString(const QString& key, KeyModifierSet modifiers);
    QString displayString() const { return displayString(key, modifiers); }

    // The shortcut as a Qt key sequence (letters lower-cased first); empty
    // for a key Qt has no code for.
    QKeySequence keySequence() const;
};

void to_json(kestrum::Json& json, const KeyGesture& gesture);
void from_json(const kestrum::Json& json, KeyGesture& gesture);

} // namespace vantrel
