#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

namespace kestrum {

// The numbering of a run (rename, ingest, workflow): the number of the item
// at index 0 and the minimum number of digits. Sequences made here always
// have `startValue` >= 0 and `padding` >= 1; a decoded one is used as
// stored.
struct TemplateSequence {
    // The default sequence (1, 1).
    TemplateSequence() = default;
    // Clamps: a start below 0 becomes 0, a padding below 1 becomes 1.
    TemplateSequence(qint64 startValue, qint64 padding);

    qint64 startValue = 1;
    qint64 padding = 1;

    // 1, 2, 3, …
    static const TemplateSequence defaultSequence;

    // startValue + index (never below 0, saturating instead of overflowing)
    // with at least `padding` digits; the number is never cut. A stored
    // padding below 1 writes the plain number.
    QString textForIndex(qint64 index) const;

    // `value` with at least `padding` digits (a minus sign counts as one),
    // as printf's "%0Nd" writes it.
    static QString paddedText(qint64 value, qint64 padding);

    friend bool operator==(const TemplateSequence&, const TemplateSequence&) = default;
};

// {"startValue": n, "padding": n}; both keys required, both integers, read
// without clamping.
void to_json(nlohmann::json& j, const TemplateSequence& value);
void from_json(const nlohmann::json& j, TemplateSequence& value);

} // namespace kestrum
