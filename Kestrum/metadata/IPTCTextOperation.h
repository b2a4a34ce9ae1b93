#pragma once

#include "Kestrum/metadata/IPTCTextChange.h"
#include "Kestrum/metadata/IPTCTextField.h"
#include "Kestrum/metadata/IPTCTextReplacement.h"
#include "Kestrum/metadata/IPTCTextReplacementResult.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>
#include <vector>

namespace kestrum {

struct IPTCCore;

// An operation on the free texts of an item's IPTC Core block. Its only
// case is `replace`: find and replace. It is a pure function of its values
// and may run on any thread.
//
// Only the 24 texts of IPTCTextField are ever read or changed; keywords and
// other lists, the IPTC Extension block and every other part of the record
// are left as they are.
class IPTCTextOperation {
public:
    struct Replace {
        IPTCTextReplacement replacement;
        friend bool operator==(const Replace&, const Replace&) = default;
    };
    using Case = std::variant<Replace>;

    static IPTCTextOperation replace(IPTCTextReplacement replacement) { return IPTCTextOperation(Replace{std::move(replacement)}); }

    const Case& operationCase() const { return case_; }

    // The record with every accepted match of the chosen fields replaced,
    // and the changes. Fields are visited in declaration order; within a
    // language alternative the default text comes first ("x-default"), then
    // the variants by ascending tag. Absent texts stay absent; an empty
    // field set or an empty find text changes nothing.
    //
    // `Payload` is XMPPayload: any record whose `iptcCore` member is an
    // IPTCCore; only that member is read and changed.
    template <typename Payload>
    IPTCTextReplacementResult<Payload> apply(const Payload& payload, const QSet<IPTCTextField>& fields) const
    {
        IPTCTextReplacementResult<Payload> result{payload, {}};
        result.payload.iptcCore = applyToIPTCCore(payload.iptcCore, fields, result.changes);
        return result;
    }

    // The IPTC Core step of apply(): returns the changed block and appends
    // the changes to `changes`.
    IPTCCore applyToIPTCCore(const IPTCCore& core, const QSet<IPTCTextField>& fields,
                             std::vector<IPTCTextChange>& changes) const;

    // The change of one text, or nothing when the text does not change.
    // Matches never overlap; a match that fails the whole-word test (when
    // asked) or that already equals the replacement is left in place.
    std::optional<IPTCTextChange> replaceText(const QString& text, IPTCTextField field,
                                              const std::optional<QString>& language) const;

    // Whether `range` of `text` is not part of a longer word: the code
    // points just before and just after it are not word characters
    // (letters, marks, numbers, connector punctuation such as "_", and the
    // zero-width joiner and non-joiner).
    static bool isWholeWordMatch(QStringView text, IPTCTextRange range);

    friend bool operator==(const IPTCTextOperation&, const IPTCTextOperation&) = default;

private:
    explicit IPTCTextOperation(Case value) : case_(std::move(value)) {}

    Case case_;
};

} // namespace kestrum
