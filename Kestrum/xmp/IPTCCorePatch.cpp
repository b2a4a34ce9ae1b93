#include "Kestrum/xmp/IPTCCorePatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;

constexpr auto kIPTCCorePatchFields = std::tuple{
    patchField(&IPTCCore::altTextAccessibility, &IPTCCorePatch::altTextAccessibility),
    patchField(&IPTCCore::extendedDescriptionAccessibility, &IPTCCorePatch::extendedDescriptionAccessibility),
    patchField(&IPTCCore::headline, &IPTCCorePatch::headline),
    patchField(&IPTCCore::description, &IPTCCorePatch::description),
    patchField(&IPTCCore::title, &IPTCCorePatch::title),
    patchField(&IPTCCore::keywords, &IPTCCorePatch::keywords),
    patchField(&IPTCCore::intellectualGenre, &IPTCCorePatch::intellectualGenre),
    patchField(&IPTCCore::category, &IPTCCorePatch::category),
    patchField(&IPTCCore::sceneCodes, &IPTCCorePatch::sceneCodes),
    patchField(&IPTCCore::subjectCodes, &IPTCCorePatch::subjectCodes),
    patchField(&IPTCCore::city, &IPTCCorePatch::city),
    patchField(&IPTCCore::provinceState, &IPTCCorePatch::provinceState),
    patchField(&IPTCCore::country, &IPTCCorePatch::country),
    patchField(&IPTCCore::countryCode, &IPTCCorePatch::countryCode),
    patchField(&IPTCCore::sublocation, &IPTCCorePatch::sublocation),
    patchField(&IPTCCore::copyrightNotice, &IPTCCorePatch::copyrightNotice),
    patchField(&IPTCCore::creditLine, &IPTCCorePatch::creditLine),
    patchField(&IPTCCore::usageTerms, &IPTCCorePatch::usageTerms),
    patchField(&IPTCCore::copyrightStatus, &IPTCCorePatch::copyrightStatus),
    patchField(&IPTCCore::source, &IPTCCorePatch::source),
    patchField(&IPTCCore::creatorNames, &IPTCCorePatch::creatorNames),
    patchField(&IPTCCore::creatorJobTitle, &IPTCCorePatch::creatorJobTitle),
    patchField(&IPTCCore::creatorContactInfo, &IPTCCorePatch::creatorContactInfo),
    patchField(&IPTCCore::dateCreated, &IPTCCorePatch::dateCreated),
    patchField(&IPTCCore::descriptionWriter, &IPTCCorePatch::descriptionWriter),
    patchField(&IPTCCore::jobId, &IPTCCorePatch::jobId),
    patchField(&IPTCCore::instructions, &IPTCCorePatch::instructions)};

} // namespace

IPTCCorePatch IPTCCorePatch::difference(const IPTCCore& base, const IPTCCore& target)
{
    return detail::patchDifference<IPTCCorePatch>(base, target, kIPTCCorePatchFields);
}

bool IPTCCorePatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kIPTCCorePatchFields);
}

void IPTCCorePatch::applyTo(IPTCCore& core) const
{
    detail::applyPatch(*this, core, kIPTCCorePatchFields);
}

bool operator==(const IPTCCorePatch& a, const IPTCCorePatch& b)
{
    return detail::patchesEqual(a, b, kIPTCCorePatchFields);
}

} // namespace kestrum
