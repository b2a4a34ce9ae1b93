#pragma once

// Field tables of the IPTC structures whose fields map one to one onto XMP
// structure fields: each field once, with its XMP name, prefix and member,
// in the order the writer writes them. The reader (IPTCStructureXMPReader)
// and the writer (IPTCStructureXMPWriter) both go through these tables, so
// they cannot disagree about a field. Structures with fields of their own
// shape (regions, locations, persons, entities, rights expressions) keep
// their own code.
//
// Include this only from the readers' and writers' source files.

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/ArtworkOrObject.h"
#include "Kestrum/metadata/CVTerm.h"
#include "Kestrum/metadata/EntityWithRole.h"
#include "Kestrum/metadata/Licensor.h"
#include "Kestrum/metadata/LinkedEncodedRightsExpression.h"
#include "Kestrum/metadata/Product.h"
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

inline constexpr std::array regionVertexXMPFields{
    XMPFields<RegionVertex>{u"rbX", XMPRealMember<RegionVertex>{&RegionVertex::x}},
    XMPFields<RegionVertex>{u"rbY", XMPRealMember<RegionVertex>{&RegionVertex::y}},
};

} // namespace kestrum::detail
