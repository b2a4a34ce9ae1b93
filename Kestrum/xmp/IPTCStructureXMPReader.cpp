#include "Kestrum/xmp/IPTCStructureXMPReader.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/IPTCStructureXMPFields.h"
#include "Kestrum/xmp/XMPValueReader.h"

#include <type_traits>
#include <variant>

namespace kestrum {
namespace {

constexpr QStringView plusPrefix = u"plus";

// The fields of one structure: read in `ns` (the top-level property's
// namespace) at "<itemPath>/<prefix>:<name>".
class StructureFields {
public:
    StructureFields(const XMPMeta& meta, const char* ns, QString itemPath)
        : read_(meta), ns_(ns), itemPath_(std::move(itemPath))
    {
    }

    QString path(QStringView name, QStringView prefix = detail::iptcExtensionPrefix) const
    {
        return XMPValueReader::fieldPath(itemPath_, prefix, name);
    }
    std::optional<QString> text(QStringView name, QStringView prefix = detail::iptcExtensionPrefix) const
    {
        return read_.text(ns_, path(name, prefix));
    }
    std::optional<std::int64_t> integer(QStringView name) const { return read_.integer(ns_, path(name)); }
    std::optional<double> realWithFallback(QStringView name, QStringView prefix = detail::iptcExtensionPrefix) const
    {
        return read_.realWithFallback(ns_, path(name, prefix));
    }
    std::optional<std::vector<QString>> textList(QStringView name,
                                                 QStringView prefix = detail::iptcExtensionPrefix) const
    {
        return read_.textList(ns_, path(name, prefix));
    }
    std::optional<AltLang> altLang(QStringView name, QStringView prefix = detail::iptcExtensionPrefix) const
    {
        return read_.altLang(ns_, path(name, prefix));
    }
    const XMPMeta& meta() const { return read_.meta(); }

private:
    XMPValueReader read_;
    const char* ns_;
    QString itemPath_;
};

// A structure read field by field through its table.
template <typename Record, std::size_t N>
Record readStructure(const XMPMeta& meta, const char* ns, const QString& itemPath,
                     const std::array<detail::XMPStructureField<Record>, N>& table)
{
    const StructureFields fields(meta, ns, itemPath);
    Record record;
    for (const auto& field : table) {
        std::visit(
            [&](const auto& member) {
                using Member = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<Member, std::optional<QString> Record::*>)
                    record.*member = fields.text(field.name, field.prefix);
                else if constexpr (std::is_same_v<Member, std::optional<AltLang> Record::*>)
                    record.*member = fields.altLang(field.name, field.prefix);
                else if constexpr (std::is_same_v<Member, detail::XMPTextListMember<Record>>)
                    record.*(member.member) = fields.textList(field.name, field.prefix);
                else
                    record.*(member.member) = fields.realWithFallback(field.name, field.prefix);
            },
            field.member);
    }
    return record;
}

template <typename ReadItem>
auto structureList(const XMPMeta& meta, const char* ns, const QString& path, ReadItem readItem)
{
    return XMPValueReader(meta).structureList(ns, path,
                                              [&](const QString& itemPath) { return readItem(meta, itemPath); });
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
    return structureList(meta, XMPNamespace::iptcExtension, QStringLiteral("PersonInImageWDetails"), readPersonDetails);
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
        return readStructure(document, XMPNamespace::iptcExtension, itemPath, detail::regionDescriptorXMPFields);
    });
}

std::optional<std::vector<RegionVertex>> readRegionVertices(const XMPMeta& meta, const QString& path)
{
    return structureList(meta, XMPNamespace::iptcExtension, path, readRegionVertex);
}

std::optional<RegionBoundary> readRegionBoundary(const XMPMeta& meta, const QString& regionPath)
{
    const QString path = XMPValueReader::fieldPath(regionPath, detail::iptcExtensionPrefix, u"RegionBoundary");
    RegionBoundary boundary = readStructure(meta, XMPNamespace::iptcExtension, path, detail::regionBoundaryXMPFields);
    boundary.vertices =
        readRegionVertices(meta, XMPValueReader::fieldPath(path, detail::iptcExtensionPrefix, u"rbVertices"));
    // A field that is present but NaN still makes the boundary unequal.
    if (boundary == RegionBoundary{})
        return std::nullopt;
    return boundary;
}

// --- Items ------------------------------------------------------------------------

ArtworkOrObject readArtworkOrObject(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::artworkOrObjectXMPFields);
}

CVTerm readCVTerm(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::cvTermXMPFields);
}

ImageRegion readImageRegion(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    ImageRegion region =
        readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::imageRegionLeadingXMPFields);
    region.regionBoundary = readRegionBoundary(meta, itemPath);
    region.contentTypes = readRegionDescriptors(meta, fields.path(u"rCtype"));
    region.roles = readRegionDescriptors(meta, fields.path(u"rRole"));
    region.regionId = fields.text(u"rId");
    return region;
}

PersonDetails readPersonDetails(const XMPMeta& meta, const QString& itemPath)
{
    PersonDetails person =
        readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::personDetailsLeadingXMPFields);
    person.characteristics =
        readCVTerms(meta, XMPValueReader::fieldPath(itemPath, detail::iptcExtensionPrefix, u"PersonCharacteristic"));
    return person;
}

Product readProduct(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::productXMPFields);
}

IPTCLocation readLocation(const XMPMeta& meta, const QString& itemPath)
{
    const StructureFields fields(meta, XMPNamespace::iptcExtension, itemPath);
    const auto coordinate = [&](QStringView name) -> std::optional<double> {
        const std::optional<QString> text = fields.text(name, u"exif");
        return text ? gpsCoordinateDegrees(*text) : std::nullopt;
    };
    IPTCLocation location =
        readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::locationLeadingXMPFields);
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
    return readStructure(meta, XMPNamespace::plus, itemPath, detail::licensorXMPFields);
}

EntityWithRole readEntityWithRole(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::entityWithRoleXMPFields);
}

RegistryEntry readRegistryEntry(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::registryEntryXMPFields);
}

EmbeddedEncodedRightsExpression readEmbeddedRightsExpression(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::embeddedRightsExpressionXMPFields);
}

LinkedEncodedRightsExpression readLinkedRightsExpression(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::linkedRightsExpressionXMPFields);
}

RegionVertex readRegionVertex(const XMPMeta& meta, const QString& itemPath)
{
    return readStructure(meta, XMPNamespace::iptcExtension, itemPath, detail::regionVertexXMPFields);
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
