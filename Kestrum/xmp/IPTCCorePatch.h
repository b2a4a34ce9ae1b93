#pragma once

#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/xmp/XMPPatchValue.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace kestrum {

// The change of an item's IPTC Core block: one patch value per field of
// `IPTCCore`, same names, same order. Setting a list or structure replaces
// it as a whole.
struct IPTCCorePatch {
    XMPPatchValue<AltLang> altTextAccessibility{};
    XMPPatchValue<AltLang> extendedDescriptionAccessibility{};
    XMPPatchValue<QString> headline{};
    XMPPatchValue<AltLang> description{};
    XMPPatchValue<AltLang> title{};
    XMPPatchValue<std::vector<QString>> keywords{};
    XMPPatchValue<QString> intellectualGenre{};
    XMPPatchValue<QString> category{};
    XMPPatchValue<std::vector<QString>> sceneCodes{};
    XMPPatchValue<std::vector<QString>> subjectCodes{};
    XMPPatchValue<QString> city{};
    XMPPatchValue<QString> provinceState{};
    XMPPatchValue<QString> country{};
    XMPPatchValue<QString> countryCode{};
    XMPPatchValue<QString> sublocation{};
    XMPPatchValue<AltLang> copyrightNotice{};
    XMPPatchValue<QString> creditLine{};
    XMPPatchValue<AltLang> usageTerms{};
    XMPPatchValue<CopyrightStatus> copyrightStatus{};
    XMPPatchValue<QString> source{};
    XMPPatchValue<std::vector<QString>> creatorNames{};
    XMPPatchValue<QString> creatorJobTitle{};
    XMPPatchValue<ContactInfo> creatorContactInfo{};
    XMPPatchValue<QDateTime> dateCreated{};
    XMPPatchValue<QString> descriptionWriter{};
    XMPPatchValue<QString> jobId{};
    XMPPatchValue<QString> instructions{};

    // Every field `unchanged` (the same as a default-built patch).
    static IPTCCorePatch empty() { return {}; }

    // The patch that turns `base` into `target`, field by field: texts by
    // Unicode canonical equivalence, lists in order, an absent field equal
    // only to an absent one (absent to an empty list is `set`).
    static IPTCCorePatch difference(const IPTCCore& base, const IPTCCore& target);

    // True when all 27 fields are `unchanged`; no record is looked at.
    bool isEmpty() const;

    // Sets, removes or keeps each field of `core`.
    void applyTo(IPTCCore& core) const;

    // Same case per field; set values compared by their kind's equality.
    friend bool operator==(const IPTCCorePatch& a, const IPTCCorePatch& b);
};

} // namespace kestrum
