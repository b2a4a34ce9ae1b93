#include "Kestrum/xmp/IPTCStructureXMPReader.h"

#include "Kestrum/xmp/XMPNamespaces.h"
#include "Kestrum/xmp/XMPValueReader.h"

namespace kestrum {
namespace {

constexpr QStringView ext = u"Iptc4xmpExt";
constexpr QStringView plusPrefix = u"plus";

// The fields of one structure: read in `ns` (the top-level property's
// namespace) at "<itemPath>/<prefix>:<name>".
class StructureFields {
public:
    StructureFields(const XMPMeta& meta, const char* ns, QString itemPath)
        : read_(meta), ns_(ns), itemPath_(std::move(itemPath))
    {
    }

    QString path(QStringView name, QStringView prefix = ext) const
    {
        return XMPValueReader::fieldPath(itemPath_, prefix, name);
    }
    std::optional<QString> text(QStringView name, QStringView prefix = ext) const
    {
        return read_.text(ns_, path(name, prefix));
    }
    std::optional<std::int64_t> integer(QStringView name) const { return read_.integer(ns_, path(name)); }
    std::optional<double> realWithFallback(QStringView name, QStringView prefix = ext) const
    {
        return read_.realWithFallback(ns_, path(name, prefix));
    }
    std::optional<std::vector<QString>> textList(QStringView name, QStringView prefix = ext) const
    {
        return read_.textList(ns_, path(name, prefix));
    }
    std::optional<AltLang> altLang(QStringView name) const { return read_.altLang(ns_, path(name)); }
    const XMPMeta& meta() const { return read_.meta(); }

private:
    XMPValueReader read_;
    const char* ns_;
    QString itemPath_;
};

template <typename ReadItem>
auto structureList(const XMPMeta& meta, const char* ns, const QString& path, ReadItem readItem)
{
    return XMPValueReader(meta).structureList(ns, path, [&](const QString& itemPath) { return readItem(meta, itemPath); });
}

Entity readEntity(const XMPMeta& meta, const QString& itemPath, QStringView nameField, QStringView identifierField)
{
    const StructureFields fields(meta, XMPNamespace::plus, itemPath);
    Entity entity;
    entity.name = fields.text(nameField, plusPrefix);
    entity.identifier = fields.text(identifierField, plusPrefix);
    return entity;
}

} // namespace

// --- Lists ------------------------------------------------------------------------

std::optional<std::vector<ArtworkOrObject>> readArtworkOrObjects(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("ArtworkOrObject"), readArtworkOrObject);
}

std::optional<std::vector<CVTerm>> readCVTerms(const XMPMeta& meta, const QString& path)
{
    return structureList(meta, XMPNamespace::iptcExtension, path, readCVTerm);
}

std::optional<std::vector<ImageRegion>> readImageRegions(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("ImageRegion"), readImageRegion);
}

std::optional<std::vector<PersonDetails>> readPersonsWithDetails(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("PersonInImageWDetails"),
                         readPersonDetails);
}

std::optional<std::vector<Product>> readProducts(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("ProductInImage"), readProduct);
}

std::optional<std::vector<IPTCLocation>> readLocations(const XMPMeta& meta, const QString& name)
{
    return structureList(meta, XMPNamespace::iptcExtension, name, readLocation);
}

std::optional<std::vector<Entity>> readEntities(const XMPMeta& meta, const QString& arrayName, QStringView nameField,
                                                QStringView identifierField)
{
    return structureList(meta, XMPNamespace::plus, arrayName, [&](const XMPMeta& document, const QString& itemPath) {
        return readEntity(document, itemPath, nameField, identifierField);
    });
}

std::optional<std::vector<Licensor>> readLicensors(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::plus, QStringLiteral("Licensor"), readLicensor);
}

std::optional<std::vector<EntityWithRole>> readContributors(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("Contributor"), readEntityWithRole);
}

std::optional<std::vector<RegistryEntry>> readRegistryEntries(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("RegistryId"), readRegistryEntry);
}

std::optional<std::vector<EmbeddedEncodedRightsExpression>> readEmbeddedRightsExpressions(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("EmbdEncRightsExpr"),
                         readEmbeddedRightsExpression);
}

std::optional<std::vector<LinkedEncodedRightsExpression>> readLinkedRightsExpressions(const XMPMeta& meta)
{
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("LinkedEncRightsExpr"),
                         readLinkedRightsExpression);
}

std::optional<std::vector<RegionDescriptor>> readRegionDescriptors(const XMPMeta& meta, const QString& path)
{
    return structureList(meta, XMPNamespace::iptcExtension, path, [](const XMPMeta& document, const QString& itemPath) {
        const StructureFields fields(document, XMPNamespace::iptcExtension, itemPath);
        RegionDescriptor descriptor;
        descriptor.name = fields.altLang(u"Name");
        descriptor.identifiers = fields.textList(u"Identifier", u"xmp");
        return descriptor;
    });
}

std::optional<std::vector<RegionVertex>> readRegionVertices(const XMPMeta& meta, const QString& path)
{
    return structureList(meta, XMPNamespace::iptcExtension, path, readRegionVertex);
}

std::optional<RegionBoundary> readRegionBoundary(const XMPMeta& meta, const QString& regionPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension,
                                 XMPValueReader::fieldPath(regionPath, ext, u"RegionBoundary"));
    RegionBoundary boundary;
    boundary.shape = fields.text(u"rbShape");
    boundary.unit = fields.text(u"rbUnit");
    boundary.x = fields.realWithFallback(u"rbX");
    boundary.y = fields.realWithFallback(u"rbY");
    boundary.width = fields.realWithFallback(u"rbW");
    boundary.height = fields.realWithFallback(u"rbH");
    boundary.radiusX = fields.realWithFallback(u"rbRx");
    boundary.vertices = readRegionVertices(meta, fields.path(u"rbVertices"));
    if (!boundary.shape && !boundary.unit && !boundary.x && !boundary.y && !boundary.width && !boundary.height &&
        !boundary.radiusX && !boundary.vertices)
        return std::nullopt;
    return boundary;
}

// --- Items ------------------------------------------------------------------------

ArtworkOrObject readArtworkOrObject(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    ArtworkOrObject artwork;
    artwork.title = fields.altLang(u"AOTitle");
    artwork.creator = fields.textList(u"AOCreator");
    artwork.source = fields.text(u"AOSource");
    artwork.sourceInventoryNumber = fields.text(u"AOSourceInvNo");
    artwork.sourceInventoryUrl = fields.text(u"AOSourceInvURL");
    artwork.copyrightNotice = fields.text(u"AOCopyrightNotice");
    artwork.dateCreated = fields.text(u"AODateCreated");
    artwork.circaDateCreated = fields.text(u"AOCircaDateCreated");
    artwork.physicalDescription = fields.altLang(u"AOPhysicalDescription");
    artwork.contentDescription = fields.altLang(u"AOContentDescription");
    artwork.contributionDescription = fields.altLang(u"AOContributionDescription");
    artwork.creatorIds = fields.textList(u"AOCreatorId");
    artwork.currentCopyrightOwnerId = fields.text(u"AOCurrentCopyrightOwnerId");
    artwork.currentCopyrightOwnerName = fields.text(u"AOCurrentCopyrightOwnerName");
    artwork.currentLicensorId = fields.text(u"AOCurrentLicensorId");
    artwork.currentLicensorName = fields.text(u"AOCurrentLicensorName");
    artwork.stylePeriod = fields.textList(u"AOStylePeriod");
    return artwork;
}

CVTerm readCVTerm(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    CVTerm term;
    term.cvId = fields.text(u"CvId");
    term.cvTermId = fields.text(u"CvTermId");
    term.cvTermName = fields.altLang(u"CvTermName");
    term.cvTermRefinedAbout = fields.text(u"CvTermRefinedAbout");
    return term;
}

ImageRegion readImageRegion(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    ImageRegion region;
    region.name = fields.altLang(u"Name");
    region.organizationNames = fields.textList(u"OrganisationInImageName");
    region.personNames = fields.textList(u"PersonInImage");
    region.regionBoundary = readRegionBoundary(meta, itemPath);
    region.contentTypes = readRegionDescriptors(meta, fields.path(u"rCtype"));
    region.roles = readRegionDescriptors(meta, fields.path(u"rRole"));
    region.regionId = fields.text(u"rId");
    return region;
}

PersonDetails readPersonDetails(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    PersonDetails person;
    person.name = fields.altLang(u"PersonName");
    person.identifiers = fields.textList(u"PersonId");
    person.description = fields.altLang(u"PersonDescription");
    person.characteristics = readCVTerms(meta, fields.path(u"PersonCharacteristic"));
    return person;
}

Product readProduct(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    Product product;
    product.name = fields.altLang(u"ProductName");
    product.productId = fields.text(u"ProductId");
    product.gtin = fields.text(u"ProductGTIN");
    product.description = fields.altLang(u"ProductDescription");
    return product;
}

IPTCLocation readLocation(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    const auto coordinate = [&](QStringView name) -> std::optional<double> {
        const std::optional<QString> text = fields.text(name, u"exif");
        return text ? gpsCoordinateDegrees(*text) : std::nullopt;
    };
    IPTCLocation location;
    location.city = fields.text(u"City");
    location.countryCode = fields.text(u"CountryCode");
    location.countryName = fields.text(u"CountryName");
    location.provinceState = fields.text(u"ProvinceState");
    location.sublocation = fields.text(u"Sublocation");
    location.worldRegion = fields.text(u"WorldRegion");
    location.gpsLatitude = coordinate(u"GPSLatitude");
    location.gpsLongitude = coordinate(u"GPSLongitude");
    location.gpsAltitude = fields.realWithFallback(u"GPSAltitude", u"exif");
    location.gpsAltitudeRef = fields.integer(u"GPSAltitudeRef");
    location.locationIds = fields.textList(u"LocationId");
    if (location.locationIds)
        location.locationId = location.locationIds->front();
    location.locationName = fields.altLang(u"LocationName");
    return location;
}

Licensor readLicensor(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::plus, itemPath);
    const auto field = [&](QStringView name) { return fields.text(name, plusPrefix); };
    Licensor licensor;
    licensor.name = field(u"LicensorName");
    licensor.id = field(u"LicensorID");
    licensor.email = field(u"LicensorEmail");
    licensor.phone1 = field(u"LicensorTelephone1");
    licensor.phone1Type = field(u"LicensorTelephoneType1");
    licensor.phone2 = field(u"LicensorTelephone2");
    licensor.phone2Type = field(u"LicensorTelephoneType2");
    licensor.url = field(u"LicensorURL");
    licensor.street = field(u"LicensorStreetAddress");
    licensor.extendedAddress = field(u"LicensorExtendedAddress");
    licensor.city = field(u"LicensorCity");
    licensor.region = field(u"LicensorRegion");
    licensor.postalCode = field(u"LicensorPostalCode");
    licensor.country = field(u"LicensorCountry");
    return licensor;
}

EntityWithRole readEntityWithRole(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    EntityWithRole entity;
    entity.name = fields.altLang(u"Name");
    entity.identifiers = fields.textList(u"Identifier", u"xmp");
    entity.roles = fields.textList(u"Role");
    return entity;
}

RegistryEntry readRegistryEntry(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    RegistryEntry entry;
    entry.registryId = fields.text(u"RegOrgId");
    entry.itemId = fields.text(u"RegItemId");
    entry.role = fields.text(u"RegEntryRole");
    return entry;
}

EmbeddedEncodedRightsExpression readEmbeddedRightsExpression(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    EmbeddedEncodedRightsExpression expression;
    expression.rightsExpressionLangId = fields.text(u"RightsExprLangId");
    expression.encodingType = fields.text(u"RightsExprEncType");
    expression.embeddedExpression = fields.text(u"EncRightsExpr");
    return expression;
}

LinkedEncodedRightsExpression readLinkedRightsExpression(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    LinkedEncodedRightsExpression expression;
    expression.rightsExpressionLangId = fields.text(u"RightsExprLangId");
    expression.encodingType = fields.text(u"RightsExprEncType");
    expression.linkedExpressionUrl = fields.text(u"LinkedRightsExpr");
    return expression;
}

RegionVertex readRegionVertex(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    RegionVertex vertex;
    vertex.x = fields.realWithFallback(u"rbX");
    vertex.y = fields.realWithFallback(u"rbY");
    return vertex;
}

// --- Values -----------------------------------------------------------------------

std::optional<double> gpsCoordinateDegrees(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The hemisphere letter is the last character (a surrogate pair counts as one).
    qsizetype letterLength = 1;
    if (text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate())
        letterLength = 2;
    const QStringView letter = text.right(letterLength);
    const QList<QStringView> pieces = text.chopped(letterLength).split(u',', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> degrees = XMPValueReader::decimalNumber(pieces[0]);
    const std::optional<double> minutes = XMPValueReader::decimalNumber(pieces[1]);
    if (!degrees || !minutes)
        return std::nullopt;
    const double value = *degrees + *minutes / 60;
    return letter == u"S" || letter == u"W" ? -value : value;
}

} // namespace kestrum
