#pragma once

// Field tables of the IPTC structures whose fields map one to one onto XMP
// structure fields: each field once, with its XMP name, prefix and member,
// in the order the writer writes them. The readers (IPTCStructureXMPReader,
// IPTCCoreXMPReader) and the writer (IPTCStructureXMPWriter) go through
// these tables, so they cannot disagree about a field. Structures that also
// have fields of their own shape (regions, locations, persons) have a table
// of their plain leading fields and keep their own code for the rest;
// entities, whose field names vary by list, keep theirs entirely.
//
// Include this only from the readers' and writers' source files.

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/ArtworkOrObject.h"
#include "Kestrum/metadata/CVTerm.h"
#include "Kestrum/metadata/ContactInfo.h"
#include "Kestrum/metadata/EmbeddedEncodedRightsExpression.h"
#include "Kestrum/metadata/EntityWithRole.h"
#include "Kestrum/metadata/IPTCLocation.h"
#include "Kestrum/metadata/ImageRegion.h"
#include "Kestrum/metadata/Licensor.h"
#include "Kestrum/metadata/LinkedEncodedRightsExpression.h"
#include "Kestrum/metadata/PersonDetails.h"
#include "Kestrum/metadata/Product.h"
#include "Kestrum/metadata/RegionBoundary.h"
#include "Kestrum/metadata/RegionDescriptor.h"
#include "Kestrum/metadata/RegionVertex.h"
#include "Kestrum/metadata/RegistryEntry.h"
#include "Kestrum/xmp/XMPArrayKind.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace kestrum::detail {

inline constexpr QStringView iptcCorePrefix = u"Iptc4xmpCore";
inline constexpr QStringView iptcExtensionPrefix = u"Iptc4xmpExt";
inline constexpr QStringView plusPrefix = u"plus";
inline constexpr QStringView xmpPrefix = u"xmp";

// A list of texts, written as an array of the given form.
template <typename Record> struct XMPTextListMember {
    std::optional<std::vector<QString>> Record::*member;
    XMPArrayKind kind;
};

// A real, written in its shortest decimal text and read as a real or a
// decimal text.
template <typename Record> struct XMPRealMember {
    std::optional<double> Record::*member;
};

template <typename Record> struct XMPStructureField {
    QStringView name;
    std::variant<std::optional<QString> Record::*, std::optional<AltLang> Record::*, XMPTextListMember<Record>,
                 XMPRealMember<Record>>
        member;
    QStringView prefix = iptcExtensionPrefix;
};

template <typename Record> using XMPFields = XMPStructureField<Record>;

inline constexpr std::array artworkOrObjectXMPFields{
    XMPFields<ArtworkOrObject>{u"AOTitle", &ArtworkOrObject::title},
    XMPFields<ArtworkOrObject>{u"AOCreator",
                               XMPTextListMember<ArtworkOrObject>{&ArtworkOrObject::creator, XMPArrayKind::ordered}},
    XMPFields<ArtworkOrObject>{u"AOSource", &ArtworkOrObject::source},
    XMPFields<ArtworkOrObject>{u"AOSourceInvNo", &ArtworkOrObject::sourceInventoryNumber},
    XMPFields<ArtworkOrObject>{u"AOSourceInvURL", &ArtworkOrObject::sourceInventoryUrl},
    XMPFields<ArtworkOrObject>{u"AOCopyrightNotice", &ArtworkOrObject::copyrightNotice},
    XMPFields<ArtworkOrObject>{u"AODateCreated", &ArtworkOrObject::dateCreated},
    XMPFields<ArtworkOrObject>{u"AOCircaDateCreated", &ArtworkOrObject::circaDateCreated},
    XMPFields<ArtworkOrObject>{u"AOPhysicalDescription", &ArtworkOrObject::physicalDescription},
    XMPFields<ArtworkOrObject>{u"AOContentDescription", &ArtworkOrObject::contentDescription},
    XMPFields<ArtworkOrObject>{u"AOContributionDescription", &ArtworkOrObject::contributionDescription},
    XMPFields<ArtworkOrObject>{u"AOCreatorId",
                               XMPTextListMember<ArtworkOrObject>{&ArtworkOrObject::creatorIds, XMPArrayKind::ordered}},
    XMPFields<ArtworkOrObject>{u"AOCurrentCopyrightOwnerId", &ArtworkOrObject::currentCopyrightOwnerId},
    XMPFields<ArtworkOrObject>{u"AOCurrentCopyrightOwnerName", &ArtworkOrObject::currentCopyrightOwnerName},
    XMPFields<ArtworkOrObject>{u"AOCurrentLicensorId", &ArtworkOrObject::currentLicensorId},
    XMPFields<ArtworkOrObject>{u"AOCurrentLicensorName", &ArtworkOrObject::currentLicensorName},
    XMPFields<ArtworkOrObject>{
        u"AOStylePeriod", XMPTextListMember<ArtworkOrObject>{&ArtworkOrObject::stylePeriod, XMPArrayKind::unordered}},
};

inline constexpr std::array cvTermXMPFields{
    XMPFields<CVTerm>{u"CvId", &CVTerm::cvId},
    XMPFields<CVTerm>{u"CvTermId", &CVTerm::cvTermId},
    XMPFields<CVTerm>{u"CvTermName", &CVTerm::cvTermName},
    XMPFields<CVTerm>{u"CvTermRefinedAbout", &CVTerm::cvTermRefinedAbout},
};

inline constexpr std::array productXMPFields{
    XMPFields<Product>{u"ProductName", &Product::name},
    XMPFields<Product>{u"ProductId", &Product::productId},
    XMPFields<Product>{u"ProductGTIN", &Product::gtin},
    XMPFields<Product>{u"ProductDescription", &Product::description},
};

inline constexpr std::array licensorXMPFields{
    XMPFields<Licensor>{u"LicensorName", &Licensor::name, plusPrefix},
    XMPFields<Licensor>{u"LicensorID", &Licensor::id, plusPrefix},
    XMPFields<Licensor>{u"LicensorEmail", &Licensor::email, plusPrefix},
    XMPFields<Licensor>{u"LicensorTelephone1", &Licensor::phone1, plusPrefix},
    XMPFields<Licensor>{u"LicensorTelephoneType1", &Licensor::phone1Type, plusPrefix},
    XMPFields<Licensor>{u"LicensorTelephone2", &Licensor::phone2, plusPrefix},
    XMPFields<Licensor>{u"LicensorTelephoneType2", &Licensor::phone2Type, plusPrefix},
    XMPFields<Licensor>{u"LicensorURL", &Licensor::url, plusPrefix},
    XMPFields<Licensor>{u"LicensorStreetAddress", &Licensor::street, plusPrefix},
    XMPFields<Licensor>{u"LicensorExtendedAddress", &Licensor::extendedAddress, plusPrefix},
    XMPFields<Licensor>{u"LicensorCity", &Licensor::city, plusPrefix},
    XMPFields<Licensor>{u"LicensorRegion", &Licensor::region, plusPrefix},
    XMPFields<Licensor>{u"LicensorPostalCode", &Licensor::postalCode, plusPrefix},
    XMPFields<Licensor>{u"LicensorCountry", &Licensor::country, plusPrefix},
};

inline constexpr std::array entityWithRoleXMPFields{
    XMPFields<EntityWithRole>{u"Name", &EntityWithRole::name},
    XMPFields<EntityWithRole>{u"Role",
                              XMPTextListMember<EntityWithRole>{&EntityWithRole::roles, XMPArrayKind::unordered}},
    XMPFields<EntityWithRole>{u"Identifier",
                              XMPTextListMember<EntityWithRole>{&EntityWithRole::identifiers, XMPArrayKind::unordered},
                              xmpPrefix},
};

inline constexpr std::array registryEntryXMPFields{
    XMPFields<RegistryEntry>{u"RegOrgId", &RegistryEntry::registryId},
    XMPFields<RegistryEntry>{u"RegItemId", &RegistryEntry::itemId},
    XMPFields<RegistryEntry>{u"RegEntryRole", &RegistryEntry::role},
};

inline constexpr std::array linkedRightsExpressionXMPFields{
    XMPFields<LinkedEncodedRightsExpression>{u"RightsExprLangId",
                                             &LinkedEncodedRightsExpression::rightsExpressionLangId},
    XMPFields<LinkedEncodedRightsExpression>{u"RightsExprEncType", &LinkedEncodedRightsExpression::encodingType},
    XMPFields<LinkedEncodedRightsExpression>{u"LinkedRightsExpr", &LinkedEncodedRightsExpression::linkedExpressionUrl},
};

// The encrypted expression shares "EncRightsExpr" with the embedded one: the
// writer writes it after the table, so that it wins when both are present.
inline constexpr std::array embeddedRightsExpressionXMPFields{
    XMPFields<EmbeddedEncodedRightsExpression>{u"RightsExprLangId",
                                               &EmbeddedEncodedRightsExpression::rightsExpressionLangId},
    XMPFields<EmbeddedEncodedRightsExpression>{u"RightsExprEncType", &EmbeddedEncodedRightsExpression::encodingType},
    XMPFields<EmbeddedEncodedRightsExpression>{u"EncRightsExpr", &EmbeddedEncodedRightsExpression::embeddedExpression},
};

inline constexpr std::array contactInfoXMPFields{
    XMPFields<ContactInfo>{u"CiAdrExtadr", &ContactInfo::address, iptcCorePrefix},
    XMPFields<ContactInfo>{u"CiAdrCity", &ContactInfo::city, iptcCorePrefix},
    XMPFields<ContactInfo>{u"CiAdrCtry", &ContactInfo::country, iptcCorePrefix},
    XMPFields<ContactInfo>{u"CiEmailWork", &ContactInfo::emailWork, iptcCorePrefix},
    XMPFields<ContactInfo>{u"CiTelWork", &ContactInfo::phoneWork, iptcCorePrefix},
    XMPFields<ContactInfo>{u"CiAdrPcode", &ContactInfo::postalCode, iptcCorePrefix},
    XMPFields<ContactInfo>{u"CiAdrRegion", &ContactInfo::region, iptcCorePrefix},
    XMPFields<ContactInfo>{u"CiUrlWork", &ContactInfo::webUrl, iptcCorePrefix},
};

inline constexpr std::array regionDescriptorXMPFields{
    XMPFields<RegionDescriptor>{u"Name", &RegionDescriptor::name},
    XMPFields<RegionDescriptor>{
        u"Identifier", XMPTextListMember<RegionDescriptor>{&RegionDescriptor::identifiers, XMPArrayKind::unordered},
        xmpPrefix},
};

// All but the vertices.
inline constexpr std::array regionBoundaryXMPFields{
    XMPFields<RegionBoundary>{u"rbShape", &RegionBoundary::shape},
    XMPFields<RegionBoundary>{u"rbUnit", &RegionBoundary::unit},
    XMPFields<RegionBoundary>{u"rbX", XMPRealMember<RegionBoundary>{&RegionBoundary::x}},
    XMPFields<RegionBoundary>{u"rbY", XMPRealMember<RegionBoundary>{&RegionBoundary::y}},
    XMPFields<RegionBoundary>{u"rbW", XMPRealMember<RegionBoundary>{&RegionBoundary::width}},
    XMPFields<RegionBoundary>{u"rbH", XMPRealMember<RegionBoundary>{&RegionBoundary::height}},
    XMPFields<RegionBoundary>{u"rbRx", XMPRealMember<RegionBoundary>{&RegionBoundary::radiusX}},
};

// The fields before the boundary.
inline constexpr std::array imageRegionLeadingXMPFields{
    XMPFields<ImageRegion>{u"Name", &ImageRegion::name},
    XMPFields<ImageRegion>{u"OrganisationInImageName",
                           XMPTextListMember<ImageRegion>{&ImageRegion::organizationNames, XMPArrayKind::unordered}},
    XMPFields<ImageRegion>{u"PersonInImage",
                           XMPTextListMember<ImageRegion>{&ImageRegion::personNames, XMPArrayKind::unordered}},
};

// All but the characteristics.
inline constexpr std::array personDetailsLeadingXMPFields{
    XMPFields<PersonDetails>{u"PersonName", &PersonDetails::name},
    XMPFields<PersonDetails>{u"PersonId",
                             XMPTextListMember<PersonDetails>{&PersonDetails::identifiers, XMPArrayKind::unordered}},
    XMPFields<PersonDetails>{u"PersonDescription", &PersonDetails::description},
};

// The texts before the coordinates.
inline constexpr std::array locationLeadingXMPFields{
    XMPFields<IPTCLocation>{u"City", &IPTCLocation::city},
    XMPFields<IPTCLocation>{u"CountryCode", &IPTCLocation::countryCode},
    XMPFields<IPTCLocation>{u"CountryName", &IPTCLocation::countryName},
    XMPFields<IPTCLocation>{u"ProvinceState", &IPTCLocation::provinceState},
    XMPFields<IPTCLocation>{u"Sublocation", &IPTCLocation::sublocation},
    XMPFields<IPTCLocation>{u"WorldRegion", &IPTCLocation::worldRegion},
};

inline constexpr std::array regionVertexXMPFields{
    XMPFields<RegionVertex>{u"rbX", XMPRealMember<RegionVertex>{&RegionVertex::x}},
    XMPFields<RegionVertex>{u"rbY", XMPRealMember<RegionVertex>{&RegionVertex::y}},
};

} // namespace kestrum::detail
