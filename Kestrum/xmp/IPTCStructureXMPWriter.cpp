#include "Kestrum/xmp/IPTCStructureXMPWriter.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/IPTCStructureXMPFields.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPValueReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace kestrum {
namespace {

// Writes the fields of one structure in `ns` (the top-level property's
// namespace) at "<itemPath>/<prefix>:<name>".
class StructureFieldWriter {
public:
    StructureFieldWriter(XMPMeta& meta, const char* ns, QString itemPath,
                         QStringView prefix = detail::iptcExtensionPrefix)
        : meta_(meta), ns_(ns), itemPath_(std::move(itemPath)), prefix_(prefix)
    {
    }

    QString path(QStringView name) const { return XMPValueReader::fieldPath(itemPath_, prefix_, name); }
    QString path(QStringView prefix, QStringView name) const
    {
        return XMPValueReader::fieldPath(itemPath_, prefix, name);
    }

    void text(QStringView name, const std::optional<QString>& value) const { textAt(path(name), value); }
    void textAt(const QString& fieldPath, const std::optional<QString>& value) const
    {
        if (value)
            meta_.setStringProperty(*value, ns_, fieldPath);
    }
    void decimalAt(const QString& fieldPath, const std::optional<double>& value) const
    {
        if (value)
            meta_.setStringProperty(shortestDecimalText(*value), ns_, fieldPath);
    }
    void altLang(QStringView name, const std::optional<AltLang>& value) const { altLangAt(path(name), value); }
    void altLangAt(const QString& fieldPath, const std::optional<AltLang>& value) const
    {
        if (value)
            writeAltLang(meta_, PatchValue<AltLang>::set(*value), ns_, fieldPath);
    }
    void textList(QStringView name, const std::optional<std::vector<QString>>& values, XMPArrayKind kind) const
    {
        textListAt(path(name), values, kind);
    }
    // Replaced only when the old list could be deleted; the first failed
    // append ends the list.
    void textListAt(const QString& fieldPath, const std::optional<std::vector<QString>>& values,
                    XMPArrayKind kind) const
    {
        if (!values || !meta_.deleteProperty(ns_, fieldPath))
            return;
        for (const QString& value : *values) {
            if (!meta_.appendArrayItem(value, ns_, fieldPath, kind))
                return;
        }
    }

    XMPMeta& meta() const { return meta_; }
    const char* ns() const { return ns_; }

private:
    XMPMeta& meta_;
    const char* ns_;
    QString itemPath_;
    QStringView prefix_;
};

// A structure written field by field, in the order of its table.
template <typename Record, std::size_t N>
void writeStructure(XMPMeta& meta, const char* ns, const QString& itemPath, const Record& record,
                    const std::array<detail::XMPStructureField<Record>, N>& table)
{
    const StructureFieldWriter fields(meta, ns, itemPath);
    for (const auto& field : table) {
        const QString fieldPath = fields.path(field.prefix, field.name);
        std::visit(
            [&](const auto& member) {
                using Member = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<Member, std::optional<QString> Record::*>)
                    fields.textAt(fieldPath, record.*member);
                else if constexpr (std::is_same_v<Member, std::optional<AltLang> Record::*>)
                    fields.altLangAt(fieldPath, record.*member);
                else if constexpr (std::is_same_v<Member, detail::XMPTextListMember<Record>>)
                    fields.textListAt(fieldPath, record.*(member.member), member.kind);
                else
                    fields.decimalAt(fieldPath, record.*(member.member));
            },
            field.member);
    }
}

// A list of structures replacing the array at `path`: one appended item per
// element, filled by `writeItem(itemPath, element)` when the append worked.
template <typename T, typename WriteItem>
void writeStructureList(XMPMeta& meta, const PatchValue<std::vector<T>>& patch, const char* ns, const QString& path,
                        XMPArrayKind kind, WriteItem writeItem)
{
    if (patch.isUnchanged())
        return;
    meta.deleteProperty(ns, path);
    if (!patch.isSet())
        return;
    int position = 0;
    for (const T& element : patch.value()) {
        ++position;
        if (meta.appendStructArrayItem(ns, path, kind))
            writeItem(XMPValueReader::itemPath(path, position), element);
    }
}

template <typename T, typename WriteItem>
void writeExtensionList(XMPMeta& meta, const PatchValue<std::vector<T>>& patch, const QString& path, XMPArrayKind kind,
                        WriteItem writeItem)
{
    writeStructureList(meta, patch, XMPNamespace::iptcExtension, path, kind,
                       [&](const QString& itemPath, const T& element) { writeItem(meta, itemPath, element); });
}

std::string_view charsText(const char* first, std::to_chars_result result)
{
    return std::string_view(first, std::size_t(result.ptr - first));
}

} // namespace

// --- Top-level writers --------------------------------------------------------------

void writeAltLang(XMPMeta& meta, const PatchValue<AltLang>& patch, QAnyStringView ns, const QString& path)
{
    if (patch.isUnchanged())
        return;
    meta.deleteProperty(ns, path);
    if (!patch.isSet())
        return;
    const AltLang& alt = patch.value();
    if (alt.defaultValue)
        meta.appendLocalizedTextItem(*alt.defaultValue, ns, path, u"x-default");
    if (alt.languageVariants) {
        for (auto it = alt.languageVariants->cbegin(); it != alt.languageVariants->cend(); ++it)
            meta.appendLocalizedTextItem(it.value(), ns, path, it.key());
    }
}

void writeCreatorContactInfo(XMPMeta& meta, const PatchValue<ContactInfo>& patch)
{
    if (patch.isUnchanged())
        return;
    meta.deleteProperty(XMPNamespace::iptcCore, "CreatorContactInfo");
    if (!patch.isSet())
        return;
    writeStructure(meta, XMPNamespace::iptcCore, QStringLiteral("CreatorContactInfo"), patch.value(),
                   detail::contactInfoXMPFields);
}

void writeArtworkOrObjects(XMPMeta& meta, const PatchValue<std::vector<ArtworkOrObject>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("ArtworkOrObject"), XMPArrayKind::unordered, writeArtworkOrObject);
}

void writeCVTerms(XMPMeta& meta, const PatchValue<std::vector<CVTerm>>& patch, const QString& path)
{
    writeExtensionList(meta, patch, path, XMPArrayKind::unordered, writeCVTerm);
}

void writeImageRegions(XMPMeta& meta, const PatchValue<std::vector<ImageRegion>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("ImageRegion"), XMPArrayKind::unordered, writeImageRegion);
}

void writePersonsWithDetails(XMPMeta& meta, const PatchValue<std::vector<PersonDetails>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("PersonInImageWDetails"), XMPArrayKind::unordered,
                       writePersonDetails);
}

void writeProducts(XMPMeta& meta, const PatchValue<std::vector<Product>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("ProductInImage"), XMPArrayKind::unordered, writeProduct);
}

void writeLocations(XMPMeta& meta, const PatchValue<std::vector<IPTCLocation>>& patch, const QString& name)
{
    writeExtensionList(meta, patch, name, XMPArrayKind::unordered, writeLocation);
}

void writeEntities(XMPMeta& meta, const PatchValue<std::vector<Entity>>& patch, const QString& arrayName,
                   const QString& identifierField, const QString& nameField)
{
    writeStructureList(meta, patch, XMPNamespace::plus, arrayName, XMPArrayKind::ordered,
                       [&](const QString& itemPath, const Entity& entity) {
                           const StructureFieldWriter fields(meta, XMPNamespace::plus, itemPath, u"plus");
                           fields.text(identifierField, entity.identifier);
                           fields.text(nameField, entity.name);
                       });
}

void writeLicensors(XMPMeta& meta, const PatchValue<std::vector<Licensor>>& patch)
{
    writeStructureList(
        meta, patch, XMPNamespace::plus, QStringLiteral("Licensor"), XMPArrayKind::ordered,
        [&](const QString& itemPath, const Licensor& licensor) { writeLicensor(meta, itemPath, licensor); });
}

void writeContributors(XMPMeta& meta, const PatchValue<std::vector<EntityWithRole>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("Contributor"), XMPArrayKind::unordered, writeEntityWithRole);
}

void writeRegistryEntries(XMPMeta& meta, const PatchValue<std::vector<RegistryEntry>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("RegistryId"), XMPArrayKind::unordered, writeRegistryEntry);
}

void writeEmbeddedRightsExpressions(XMPMeta& meta,
                                    const PatchValue<std::vector<EmbeddedEncodedRightsExpression>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("EmbdEncRightsExpr"), XMPArrayKind::unordered,
                       writeEmbeddedRightsExpression);
}

void writeLinkedRightsExpressions(XMPMeta& meta, const PatchValue<std::vector<LinkedEncodedRightsExpression>>& patch)
{
    writeExtensionList(meta, patch, QStringLiteral("LinkedEncRightsExpr"), XMPArrayKind::unordered,
                       writeLinkedRightsExpression);
}

// --- Item writers -----------------------------------------------------------------------

void writeArtworkOrObject(XMPMeta& meta, const QString& itemPath, const ArtworkOrObject& artwork)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, artwork, detail::artworkOrObjectXMPFields);
}

void writeCVTerm(XMPMeta& meta, const QString& itemPath, const CVTerm& term)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, term, detail::cvTermXMPFields);
}

void writeImageRegion(XMPMeta& meta, const QString& itemPath, const ImageRegion& region)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, region, detail::imageRegionLeadingXMPFields);
    const StructureFieldWriter fields(meta, XMPNamespace::iptcExtension, itemPath);
    if (region.regionBoundary)
        writeRegionBoundary(meta, *region.regionBoundary, fields.path(u"RegionBoundary"));
    writeRegionDescriptors(meta, region.contentTypes, fields.path(u"rCtype"));
    writeRegionDescriptors(meta, region.roles, fields.path(u"rRole"));
    fields.text(u"rId", region.regionId);
}

void writePersonDetails(XMPMeta& meta, const QString& itemPath, const PersonDetails& person)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, person, detail::personDetailsLeadingXMPFields);
    // An absent list counts as empty: the field is cleared and nothing written.
    writeCVTerms(meta, PatchValue<std::vector<CVTerm>>::set(person.characteristics.value_or(std::vector<CVTerm>{})),
                 XMPValueReader::fieldPath(itemPath, detail::iptcExtensionPrefix, u"PersonCharacteristic"));
}

void writeProduct(XMPMeta& meta, const QString& itemPath, const Product& product)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, product, detail::productXMPFields);
}

void writeLocation(XMPMeta& meta, const QString& itemPath, const IPTCLocation& location)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, location, detail::locationLeadingXMPFields);
    const StructureFieldWriter fields(meta, XMPNamespace::iptcExtension, itemPath);
    if (location.gpsLatitude)
        fields.textAt(fields.path(u"exif", u"GPSLatitude"), gpsCoordinateText(*location.gpsLatitude, u'N', u'S'));
    if (location.gpsLongitude)
        fields.textAt(fields.path(u"exif", u"GPSLongitude"), gpsCoordinateText(*location.gpsLongitude, u'E', u'W'));
    if (location.gpsAltitude)
        fields.textAt(fields.path(u"exif", u"GPSAltitude"), shortestDecimalText(*location.gpsAltitude));
    if (location.gpsAltitudeRef)
        meta.setIntProperty(*location.gpsAltitudeRef, XMPNamespace::iptcExtension, fields.path(u"GPSAltitudeRef"));
    if (location.locationIds)
        fields.textList(u"LocationId", location.locationIds, XMPArrayKind::unordered);
    else if (location.locationId)
        fields.textList(u"LocationId", std::vector<QString>{*location.locationId}, XMPArrayKind::unordered);
    fields.altLang(u"LocationName", location.locationName);
}

void writeLicensor(XMPMeta& meta, const QString& itemPath, const Licensor& licensor)
{
    writeStructure(meta, XMPNamespace::plus, itemPath, licensor, detail::licensorXMPFields);
}

void writeEntityWithRole(XMPMeta& meta, const QString& itemPath, const EntityWithRole& entity)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, entity, detail::entityWithRoleXMPFields);
}

void writeRegistryEntry(XMPMeta& meta, const QString& itemPath, const RegistryEntry& entry)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, entry, detail::registryEntryXMPFields);
}

void writeEmbeddedRightsExpression(XMPMeta& meta, const QString& itemPath,
                                   const EmbeddedEncodedRightsExpression& expression)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, expression, detail::embeddedRightsExpressionXMPFields);
    const StructureFieldWriter fields(meta, XMPNamespace::iptcExtension, itemPath);
    fields.text(u"EncRightsExpr", expression.encryptedExpression);
}

void writeLinkedRightsExpression(XMPMeta& meta, const QString& itemPath,
                                 const LinkedEncodedRightsExpression& expression)
{
    writeStructure(meta, XMPNamespace::iptcExtension, itemPath, expression, detail::linkedRightsExpressionXMPFields);
}

void writeRegionBoundary(XMPMeta& meta, const RegionBoundary& boundary, const QString& path)
{
    writeStructure(meta, XMPNamespace::iptcExtension, path, boundary, detail::regionBoundaryXMPFields);
    if (!boundary.vertices)
        return;
    const QString verticesPath = XMPValueReader::fieldPath(path, detail::iptcExtensionPrefix, u"rbVertices");
    meta.deleteProperty(XMPNamespace::iptcExtension, verticesPath);
    int position = 0;
    for (const RegionVertex& vertex : *boundary.vertices) {
        ++position;
        meta.appendStructArrayItem(XMPNamespace::iptcExtension, verticesPath, XMPArrayKind::ordered);
        writeStructure(meta, XMPNamespace::iptcExtension, XMPValueReader::itemPath(verticesPath, position), vertex,
                       detail::regionVertexXMPFields);
    }
}

void writeRegionDescriptors(XMPMeta& meta, const std::optional<std::vector<RegionDescriptor>>& descriptors,
                            const QString& path)
{
    if (!descriptors)
        return;
    meta.deleteProperty(XMPNamespace::iptcExtension, path);
    int position = 0;
    for (const RegionDescriptor& descriptor : *descriptors) {
        ++position;
        meta.appendStructArrayItem(XMPNamespace::iptcExtension, path, XMPArrayKind::unordered);
        writeStructure(meta, XMPNamespace::iptcExtension, XMPValueReader::itemPath(path, position), descriptor,
                       detail::regionDescriptorXMPFields);
    }
}

// --- Value texts ----------------------------------------------------------------------

std::optional<QString> gpsCoordinateText(double degrees, QChar positiveLetter, QChar negativeLetter)
{
    if (!std::isfinite(degrees))
        return std::nullopt;
    const double magnitude = std::fabs(degrees);
    const double whole = std::floor(magnitude);
    // 2^63 is exactly representable; every whole double below it fits.
    if (whole >= 9223372036854775808.0)
        return std::nullopt;
    const double minutes = (magnitude - whole) * 60;
    return QString::number(static_cast<std::int64_t>(whole)) + u',' + shortestDecimalText(minutes) +
           (degrees < 0 ? negativeLetter : positiveLetter);
}

QString shortestDecimalText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    constexpr double exponentAbove = 9007199254740992.0; // 2^53
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude > exponentAbove)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        return QString::fromLatin1(charsText(buffer, result));
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(charsText(buffer, result));
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace kestrum
