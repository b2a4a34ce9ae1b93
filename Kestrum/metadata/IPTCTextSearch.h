#pragma once

#include "Kestrum/metadata/IPTCTextChange.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

// Finds a pattern in one text the way IPTC find and replace matches.
//
// Matching is by canonical equivalence (a precomposed "é" matches "e"
// followed by a combining acute accent) and, unless case must match, by
// language-neutral full case folding ("STRASSE" matches "Straße", the same
// under any user locale). Accents and character widths are significant. A
// match always covers whole user-perceived characters of the text: "e" is
// not found inside "é", whichever way that is written.
class IPTCTextSearch {
public:
    IPTCTextSearch(const QString& text, const QString& pattern, bool matchCase);

    // The first match that starts at or after `from` (a UTF-16 offset into
    // the text), in UTF-16 offsets of the text; nothing when there is none
    // or the pattern is empty.
    std::optional<IPTCTextRange> find(qsizetype from) const;

private:
    QString pattern_; // folded
    QString folded_;  // the text, folded character by character
    // For each offset 0…size of `folded_` that begins a character of the
    // text (or is its end): the offset in the text; -1 elsewhere.
    std::vector<qsizetype> textOffsets_;
    // For each offset 0…size of the text: the offset in `folded_`, -1 where
    // no character begins.
    std::vector<qsizetype> foldedOffsets_;
};

} // namespace kestrum
