#pragma once

#include "Kestrum/metadata/IPTCTextField.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

// A half-open span [start, end) of UTF-16 code units in a text.
struct IPTCTextRange {
    qsizetype start = 0;
    qsizetype end = 0;

    friend bool operator==(const IPTCTextRange&, const IPTCTextRange&) = default;
};

// One text that a find and replace changed.
struct IPTCTextChange {
    IPTCTextField field{};
    // Absent for plain texts and contact fields; "x-default" for the default
    // text of a language alternative, else the variant's tag as stored.
    std::optional<QString> language{};
    QString before; // the whole text before
    QString after;  // the whole text after
    std::vector<IPTCTextRange> beforeRanges; // every replaced match in `before`, in order
    std::vector<IPTCTextRange> afterRanges;  // every inserted replacement in `after`, same order

    // All six fields; texts by canonical equivalence.
    friend bool operator==(const IPTCTextChange& a, const IPTCTextChange& b);
};

} // namespace kestrum
