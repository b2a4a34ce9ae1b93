#include "Kestrum/xmp/IPTCCorePatch.h"

#include "Kestrum/xmp/PatchFields.h"

namespace kestrum {

namespace {

using detail::patchField;
using P = IPTCCorePatch;
using R = IPTCCore;

constexpr auto kFields =
    std::tuple{patchField(&R::altTextAccessibility, &P::altTextAccessibility),
               patchField(&R::extendedDescriptionAccessibility, &P::extendedDescriptionAccessibility),
               patchField(&R::headline, &P::headline),
               patchField(&R::description, &P::description),
               patchField(&R::title, &P::title),
               patchField(&R::keywords, &P::keywords),
               patchField(&R::intellectualGenre, &P::intellectualGenre),
               patchField(&R::category, &P::category),
               patchField(&R::sceneCodes, &P::sceneCodes),
               patchField(&R::subjectCodes, &P::subjectCodes),
               patchField(&R::city, &P::city),
               patchField(&R::provinceState, &P::provinceState),
               patchField(&R::country, &P::country),
               patchField(&R::countryCode, &P::countryCode),
               patchField(&R::sublocation, &P::sublocation),
               patchField(&R::copyrightNotice, &P::copyrightNotice),
               patchField(&R::creditLine, &P::creditLine),
               patchField(&R::usageTerms, &P::usageTerms),
               patchField(&R::copyrightStatus, &P::copyrightStatus),
               patchField(&R::source, &P::source),
               patchField(&R::creatorNames, &P::creatorNames),
               patchField(&R::creatorJobTitle, &P::creatorJobTitle),
               patchField(&R::creatorContactInfo, &P::creatorContactInfo),
               patchField(&R::dateCreated, &P::dateCreated),
               patchField(&R::descriptionWriter, &P::descriptionWriter),
               patchField(&R::jobId, &P::jobId),
               patchField(&R::instructions, &P::instructions)};

} // namespace

IPTCCorePatch IPTCCorePatch::difference(const IPTCCore& base, const IPTCCore& target)
{
    return detail::patchDifference<IPTCCorePatch>(base, target, kFields);
}

bool IPTCCorePatch::isEmpty() const
{
    return detail::patchIsEmpty(*this, kFields);
}

void IPTCCorePatch::applyTo(IPTCCore& core) const
{
    detail::applyPatch(*this, core, kFields);
}

bool operator==(const IPTCCorePatch& a, const IPTCCorePatch& b)
{
    return detail::patchesEqual(a, b, kFields);
}

} // namespace kestrum
